// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>

namespace testsupport {

namespace {

// Long enough for a box to come up on a loaded machine, short beside any test's TIMEOUT.
constexpr int boxWaitingMs = 5000;

} // namespace

BoxLog::BoxLog() {
    setMessageBoxHook([this](BoxKind kind, const QString &caption, const QString &text) {
        boxes.append({kind, caption, text});
        if (onBox) {
            onBox(boxes.constLast());
        }
    });
}

BoxLog::~BoxLog() {
    setMessageBoxHook({});
}

BoxCloser::BoxCloser(std::optional<int> waitingMs) : waitingMs(waitingMs) {
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, &BoxCloser::poll);
    sinceStart.start();
    timer.start();
}

namespace {

// A message box on screen; a box is only shown by its modal loop.
QMessageBox *shownBox() {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        return box;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

} // namespace

void BoxCloser::poll() {
    if (QMessageBox *box = shownBox(); box && !box->buttons().isEmpty()) {
        SeenBox s{box->windowTitle(),   box->text(), box->icon(),        {},
                  box->frameGeometry(), box->font(), box->parentWidget()};
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            s.textFont = label->font();
        }
        for (QAbstractButton *b : box->buttons()) {
            s.buttons << b->text();
        }
        seen.append(s);
        box->buttons().constFirst()->click();
        return;
    }
    if (waitingMs && seen.isEmpty() && sinceStart.elapsed() > *waitingMs) {
        gaveUp_ = true;
        timer.stop();
        // Whatever else holds a modal loop: a box without buttons, or another dialog.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isModal()) {
                if (auto *dialog = qobject_cast<QDialog *>(w)) {
                    dialog->reject();
                } else {
                    w->close();
                }
            }
        }
    }
}

std::optional<SeenBox> closeBoxShownBy(const std::function<void()> &show) {
    BoxCloser closer(boxWaitingMs);
    show();
    if (closer.gaveUp() || closer.seen.size() != 1) {
        return std::nullopt;
    }
    return closer.seen.constFirst();
}

} // namespace testsupport
