// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trace.h"

#include <iostream>

int main(int argc, char **argv) {
    return runTrace(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
