// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>

#include <functional>
#include <optional>

class QWidget;

// What the window manager and the compositor say about top-level windows: on X11 the frame a
// window manager puts around a window (the _NET_FRAME_EXTENTS property it sets on the window,
// which a window not mapped yet can ask for with _NET_REQUEST_FRAME_EXTENTS), and whether a
// compositor blends windows with what lies behind them. Off X11, and on a display without a
// window manager that says so, there is no frame to tell: the frame functions return nothing
// and arm nothing.
namespace windowManager {

// Whether the pixels' own alpha lets what lies behind a window show through: on Wayland
// always, on X11 where a compositing manager runs (it owns _NET_WM_CM_S of a screen).
bool blendsTranslucentWindows();

// The frame the window manager last said it puts, or would put, around the window.
std::optional<QMargins> frameExtents(const QWidget *window);

// The same, and for a window it has said nothing about yet, asked of the window manager that
// answers such a request, waiting a little for the answer. Only for a window that has its
// native window and is not mapped.
std::optional<QMargins> askedFrameExtents(const QWidget *window);

// Calls framed once with the frame the window manager says it put around the window: at the
// window's first exposure after this call (mapped and framed, not drawn yet), or where it has
// said nothing by then, the first time it does; unless the window is hidden or destroyed first.
// A later call for the same window replaces the earlier one.
void whenFramed(QWidget *window, std::function<void(QMargins)> framed);

} // namespace windowManager
