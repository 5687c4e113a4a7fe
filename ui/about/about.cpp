// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about.h"

#include "ui_about.h"

#include "colours.h"
#include "forms.h"
#include "image.h"
#include "placement.h"
#include "shape.h"
#include "windowmanager.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextEdit>

TForm4::TForm4(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TForm4>()) {
    // The icon lives in the windows library's resources, which a static link would otherwise
    // leave out.
    Q_INIT_RESOURCE(resources);
    ui->setupUi(this);
    label1 = ui->Label1;
    label2 = ui->Label2;
    image1 = ui->Image1;
    label3 = ui->Label3;
    Memo1 = ui->Memo1;
    Shape1 = ui->Shape1;
    icon = image1->pixmap();

    applyFormProperties(this);
    // A small caption with only a close box, a fixed size, see-through at 200 of 255.
    setFixedCaptionWindow(this, Qt::Tool, minimumSize());
    beTranslucent();

    // The credit line reads as part of the box: face colour behind the text, which starts at
    // the memo's top-left corner.
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(clBtnFace()));
    Memo1->setPalette(palette);
    Memo1->document()->setDocumentMargin(1);
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);
}

TForm4::~TForm4() = default;

void TForm4::beTranslucent() {
    // Everything the box shows lies on one face that fills it, so that all of it can be seen
    // through alike, texts and icon included.
    auto *face = new QWidget(this);
    face->setObjectName(QStringLiteral("face"));
    face->setGeometry(rect());
    face->setAutoFillBackground(true);
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control != face) {
            const QRect at = control->geometry();
            control->setParent(face);
            control->setGeometry(at);
        }
    }
    face->lower();
    constexpr qreal opacity = 200.0 / 255.0;
    if (windowManager::blendsTranslucentWindows()) {
        // Where the compositor blends windows by their pixels' alpha (every Wayland compositor,
        // and X11 with a compositing manager), the box's pixels carry the alpha: a window
        // with an alpha channel, its face painted at 200 of 255. No opacity property then,
        // which a compositor that honours it would apply a second time.
        setAttribute(Qt::WA_TranslucentBackground);
        auto *seeThrough = new QGraphicsOpacityEffect(face);
        seeThrough->setOpacity(opacity);
        face->setGraphicsEffect(seeThrough);
    } else {
        // Elsewhere the window's opacity, for a compositing manager started later to apply.
        setWindowOpacity(opacity);
    }
}

void TForm4::FormKeyDown(QKeyEvent *key) {
    closeOnEscape(key);
}

void TForm4::Memo1KeyDown(QKeyEvent *key) {
    closeOnEscape(key);
}

void TForm4::closeOnEscape(QKeyEvent *key) {
    if (key->key() != Qt::Key_Escape) {
        key->ignore();
        return;
    }
    key->accept();
    close();
}

void TForm4::keyPressEvent(QKeyEvent *key) {
    // Not QDialog's handling: its Escape works only without modifiers, and Enter would press a
    // default button.
    FormKeyDown(key);
}

bool TForm4::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::Wheel) {
        // One line, nothing to scroll; and no zooming of the text with Ctrl.
        return true;
    }
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        Memo1KeyDown(key);
        if (key->isAccepted()) {
            return true;
        }
        // Any other key is the memo's to handle, as any key press it receives.
        key->accept();
    }
    return QDialog::eventFilter(watched, event);
}

void TForm4::showEvent(QShowEvent *event) {
    // At each opening: centred on the screen, the credit line holding the focus.
    if (!event->spontaneous()) {
        placement::centreOnScreen(this);
        // The icon's pixels as whole blocks on a scaled screen, in its own colours only.
        image1->setPixmap(unsmoothed(icon, devicePixelRatioF()));
        Memo1->setFocus();
    }
    QDialog::showEvent(event);
}
