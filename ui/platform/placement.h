// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Where top-level windows go on the screen: by their frames, as the window manager draws them.
// Every function takes the window's size as it is now, so it is called once the window has its
// final size: before it is mapped, in its first show event, or later. A window placed before it
// is mapped is placed again, before it is drawn, should the window manager frame it otherwise
// than it said beforehand.
namespace placement {

// The screen a window belongs on: that of its parent window when it has one, else the
// primary screen. Null when there is no screen at all.
QScreen *screenFor(const QWidget *window);

// The frame the window system puts around the window. Before a window is first mapped, what
// the window manager says it will put there (asked where it answers), else the frame of its
// parent window, already on screen; with neither, none.
QMargins expectedFrameMargins(const QWidget *window);

// The top-left corner that puts a frame of the given size at wanted inside the area, moved
// left and up as far as needed to keep it inside; where the frame is larger than the area, its
// top-left corner stays on the area's top-left edge.
QPoint keptInside(const QRect &area, QPoint wanted, QSize frame);

// The top-left corner of a frame of the given size centred in the area; where it does not fit
// along an axis, on the area's top or left edge.
QPoint centredIn(const QRect &area, QSize frame);

// The window's frame centred on the available part of its screen (see centredIn).
void centreOnScreen(QWidget *window);

// The window's frame at the given place on the screen, kept on it (see keptInside).
void moveOnScreen(QWidget *window, QPoint topLeft);

} // namespace placement
