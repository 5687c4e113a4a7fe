// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>

#include <functional>
#include <optional>

class QWidget;

// What an X11 window manager says about the frame it puts around a top-level window: the
// _NET_FRAME_EXTENTS property it sets on the window, which a window not mapped yet can ask for
// with _NET_REQUEST_FRAME_EXTENTS. Off X11, and on a display without a window manager that
// says so, there is nothing to tell: every function returns nothing and arms nothing.
namespace frameExtents {

// The frame the window manager last said it puts, or would put, around the window.
std::optional<QMargins> told(const QWidget *window);

// The same, and for a window it has said nothing about yet, asked of the window manager that
// answers such a request, waiting a little for the answer. Only for a window that has its
// native window and is not mapped.
std::optional<QMargins> asked(const QWidget *window);

// Calls settled once with what the window manager says the next time it sets the frame of
// the window (as it does when it maps the window), unless the window is hidden or destroyed
// first. A later call for the same window replaces the earlier one.
void whenSet(QWidget *window, std::function<void(QMargins)> settled);

} // namespace frameExtents
