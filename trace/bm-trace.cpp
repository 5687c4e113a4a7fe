// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "checkedinput.h"
#include "checkedoutput.h"
#include "terminal.h"
#include "trace.h"
#include "tracepictures.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include <unistd.h>

int main(int argc, char **argv) {
    guardStandardDescriptors();
    // A file-size limit makes a write fail with EFBIG, reported like a full disk, instead of
    // ending the process without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // Everything bm-trace prints on standard output goes through one checked buffer; the quiz
    // reads its answers through one that tells a failed read from the end of the input.
    CheckedOutput output(STDOUT_FILENO);
    CheckedInput input(STDIN_FILENO);
    std::istream answers(&input);
    std::streambuf *const previous = std::cout.rdbuf(&output);
    // On a terminal the tables and the quiz fit its width; files and pipes get whole rows.
    int status = 1;
    try {
        status = runTrace(std::vector<std::string>(argv + 1, argv + argc), answers, std::cout,
                          std::cerr, writePictures, terminalColumns(STDOUT_FILENO));
    } catch (const std::bad_alloc &) {
        std::cout.flush();
        std::fprintf(stderr, "bm-trace: out of memory\n");
    }
    std::cout.rdbuf(previous);
    if (const int error = output.finish()) {
        std::fprintf(stderr, "bm-trace: write error: %s\n", std::strerror(error));
        return 1;
    }
    return status;
}
