// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace placement {

namespace {

QSize frameSize(const QWidget *window) {
    const QMargins m = expectedFrameMargins(window);
    return window->size() + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void moveFrame(QWidget *window, QPoint frameTopLeft) {
    // move() places the frame of a window that has one.
    window->move(frameTopLeft);
}

int along(int start, int length, int wanted, int size) {
    return std::max(start, std::min(wanted, start + length - size));
}

} // namespace

QMargins expectedFrameMargins(const QWidget *window) {
    const QWindow *own = window->windowHandle();
    if (own && !own->frameMargins().isNull()) {
        return own->frameMargins();
    }
    const QWidget *parent = window->parentWidget();
    if (const QWindow *handle = parent ? parent->window()->windowHandle() : nullptr) {
        return handle->frameMargins();
    }
    return {};
}

QScreen *screenFor(const QWidget *window) {
    if (const QWidget *parent = window->parentWidget()) {
        if (QScreen *screen = parent->window()->screen()) {
            return screen;
        }
    }
    return QGuiApplication::primaryScreen();
}

QPoint keptInside(const QRect &area, QPoint wanted, QSize frame) {
    return {along(area.left(), area.width(), wanted.x(), frame.width()),
            along(area.top(), area.height(), wanted.y(), frame.height())};
}

QPoint centredIn(const QRect &area, QSize frame) {
    const QPoint centred(area.left() + (area.width() - frame.width()) / 2,
                         area.top() + (area.height() - frame.height()) / 2);
    return keptInside(area, centred, frame);
}

void centreOnScreen(QWidget *window) {
    if (const QScreen *screen = screenFor(window)) {
        moveFrame(window, centredIn(screen->availableGeometry(), frameSize(window)));
    }
}

void moveOnScreen(QWidget *window, QPoint topLeft) {
    if (const QScreen *screen = screenFor(window)) {
        moveFrame(window, keptInside(screen->availableGeometry(), topLeft, frameSize(window)));
    }
}

} // namespace placement
