// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "placement.h"

#include "windowmanager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace placement {

namespace {

QSize withFrame(QSize size, const QMargins &m) {
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// The frame's top-left corner at the given place, for a frame of the given margins. A window
// that has its native window is placed by its client area, which is where Qt and the window
// manager agree it goes; one that has none yet by its frame, which Qt places once it exists.
void putFrame(QWidget *window, QPoint frameTopLeft, const QMargins &m) {
    if (window->testAttribute(Qt::WA_WState_Created)) {
        window->setGeometry(QRect(frameTopLeft + QPoint(m.left(), m.top()), window->size()));
    } else {
        window->move(frameTopLeft);
    }
}

// Where the frame goes, in the available part of the screen, for a frame of that size.
using Rule = QPoint (*)(const QRect &area, QSize frame, QPoint wanted);

// Places the frame by what is known of it before the window is mapped; should the window
// manager then frame it otherwise, places it again by the frame it has, before it is drawn.
void place(QWidget *window, Rule rule, QPoint wanted) {
    const QScreen *screen = screenFor(window);
    if (!screen) {
        return;
    }
    const QMargins expected = expectedFrameMargins(window);
    putFrame(window, rule(screen->availableGeometry(), withFrame(window->size(), expected), wanted),
             expected);
    windowManager::whenFramed(window, [window, rule, wanted, expected](QMargins actual) {
        const QScreen *now = screenFor(window);
        if (actual != expected && now) {
            putFrame(window,
                     rule(now->availableGeometry(), withFrame(window->size(), actual), wanted),
                     actual);
        }
    });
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
    if (const auto told = windowManager::askedFrameExtents(window)) {
        return *told;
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
    place(window, [](const QRect &area, QSize frame, QPoint) { return centredIn(area, frame); },
          {});
}

void moveOnScreen(QWidget *window, QPoint topLeft) {
    place(
        window,
        [](const QRect &area, QSize frame, QPoint wanted) {
            return keptInside(area, wanted, frame);
        },
        topLeft);
}

} // namespace placement
