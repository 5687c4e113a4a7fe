// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forms.h"

#include "colours.h"
#include "fonts.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace {

TColor namedColour(const QString &name) {
    if (name == QLatin1String("clMoneyGreen")) {
        return clMoneyGreen;
    }
    if (name == QLatin1String("clRed")) {
        return clRed;
    }
    if (name == QLatin1String("clBlack")) {
        return clBlack;
    }
    return clBtnFace();
}

void apply(QWidget *w) {
    const QVariant family = w->property("fontFamily");
    const QVariant pixels = w->property("fontPixelSize");
    if (family.isValid() && pixels.isValid()) {
        w->setFont(
            resolveFont(family.toString(), pixels.toInt(), w->property("fontBold").toBool()));
    }
    const QVariant face = w->property("faceColor");
    if (face.isValid()) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(namedColour(face.toString())));
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
}

} // namespace

void applyFormProperties(QWidget *root) {
    apply(root);
    for (QWidget *child : root->findChildren<QWidget *>()) {
        apply(child);
    }
}

void setFixedCaptionWindow(QWidget *window, Qt::WindowType type, const QSize &size) {
    window->setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    window->setFixedSize(size);
}
