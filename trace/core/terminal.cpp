// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "terminal.h"

#include "traceoptions.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/ioctl.h>
#include <unistd.h>

int terminalColumns(int fd) {
    if (!::isatty(fd)) {
        return 0;
    }
    winsize size{};
    // The ioctl's size comes before COLUMNS, and a width of 0 from it counts as no size, falling
    // through to COLUMNS and then 80.
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    if (const char *columns = std::getenv("COLUMNS")) {
        if (const std::optional<int> n = parseCount(columns); n && *n > 0) {
            return *n;
        }
    }
    return 80;
}
