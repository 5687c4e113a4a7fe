// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Qt ends the process with abort() when its platform plug-in cannot start: a platform without
// a screen (linuxfb with no framebuffer, eglfs with no DRM device), an X server that drops the
// connection. While a StartGuard stands, such a fatal message becomes one line on standard
// error, naming the platform and Qt's reason, and exit status 1. Qt's other messages are held
// back meanwhile and passed on when the guard goes, so that a start that fails shows only that
// line and one that succeeds loses nothing. One guard at a time, around the creation of the
// application object and the first showing of the main window.
class StartGuard {
public:
    // platform: the name the program starts Qt on, as given ("xcb", "linuxfb:fb=/dev/fb1").
    explicit StartGuard(const std::string &platform);
    StartGuard(const StartGuard &) = delete;
    StartGuard &operator=(const StartGuard &) = delete;
    ~StartGuard();
};
