// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "checkedoutput.h"
#include "terminal.h"
#include "trace.h"
#include "tracepictures.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include <unistd.h>

int main(int argc, char **argv) {
    guardStandardDescriptors();
    // Everything bm-trace prints on standard output goes through one checked buffer.
    CheckedOutput output(STDOUT_FILENO);
    std::streambuf *const previous = std::cout.rdbuf(&output);
    // On a terminal the tables and the quiz fit its width; files and pipes get whole rows.
    const int status =
        runTrace(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr,
                 writePictures, terminalColumns(STDOUT_FILENO));
    std::cout.rdbuf(previous);
    if (const int error = output.finish()) {
        std::fprintf(stderr, "bm-trace: write error: %s\n", std::strerror(error));
        return 1;
    }
    return status;
}
