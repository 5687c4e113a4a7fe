// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms.h"

#include "colours.h"
#include "fonts.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace {

// Reads the dynamic properties a form set on one widget; a widget that carries none of them is
// left as it is.
void apply(QWidget *w) {
    const QVariant family = w->property("fontFamily");
    const QVariant pixels = w->property("fontPixelSize");
    // The font changes only when both family and pixel size are set; a missing fontBold reads as
    // false, giving a regular weight.
    if (family.isValid() && pixels.isValid()) {
        w->setFont(
            resolveFont(family.toString(), pixels.toInt(), w->property("fontBold").toBool()));
    }
    const QVariant face = w->property("faceColor");
    if (face.isValid()) {
        const std::optional<TColor> colour = colourNamed(face.toString());
        if (!colour) {
            // A mistake in a form file, found at the first start of a debug build.
            const QByteArray where = w->objectName().toUtf8();
            const QByteArray name = face.toString().toUtf8();
#ifdef QT_NO_DEBUG
            qWarning("form %s: unknown colour name \"%s\"; the button-face colour is used",
                     where.constData(), name.constData());
#else
            qFatal("form %s: unknown colour name \"%s\"", where.constData(), name.constData());
#endif
        }
        QPalette palette = w->palette();
        // An unknown name, once warned about, falls back here to clBtnFace.
        palette.setColor(QPalette::Window, QColor::fromRgb(colour.value_or(clBtnFace())));
        w->setPalette(palette);
        // Without auto-fill, the palette's Window colour is not painted behind the widget.
        w->setAutoFillBackground(true);
    }
}

} // namespace

std::optional<TColor> colourNamed(const QString &name) {
    if (name == QLatin1String("clBtnFace")) {
        return clBtnFace();
    }
    if (name == QLatin1String("clMoneyGreen")) {
        return clMoneyGreen;
    }
    if (name == QLatin1String("clRed")) {
        return clRed;
    }
    if (name == QLatin1String("clBlack")) {
        return clBlack;
    }
    return std::nullopt;
}

void applyFormProperties(QWidget *root) {
    // The root first, then every descendant that findChildren finds at any depth.
    apply(root);
    for (QWidget *child : root->findChildren<QWidget *>()) {
        apply(child);
    }
}

void setFixedCaptionWindow(QWidget *window, Qt::WindowType type, const QSize &size) {
    // These flags replace the window's earlier ones; Qt hides a visible window whose flags are set
    // until it is shown again.
    window->setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes keep the user from resizing it.
    window->setFixedSize(size);
}
