// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program started exactly as main starts it, ending once the main window has first been
// painted. One run of the start-up benchmark.

#include "firstpaint.h"
#include "startup.h"

int main(int argc, char **argv) {
    const long long mainNs = firstpaint::nowNs();
    Program program(argc, argv);
    const firstpaint::Watcher watcher(&program.Form1, mainNs);
    program.show();
    return program.exec();
}
