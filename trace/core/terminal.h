// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How wide the terminal is that a descriptor writes to.

// The columns of the terminal on fd, or 0 when fd is no terminal (a file, a pipe). A terminal
// that tells no size is as wide as COLUMNS says, or 80.
int terminalColumns(int fd);
