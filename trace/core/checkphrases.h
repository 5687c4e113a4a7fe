// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ostream>
#include <string>

// bm-trace --check-phrases FILE: the first five lines of a phrase file as the Settings dialog
// reads them (the same reader, as Windows-1251), each with its length, what Accept would say
// of it, and a warning when it looks like UTF-8 or starts with a byte-order mark.
// Returns the exit status: 0 when no line drew a warning, 1 when one did, 2 when the file
// cannot be read.
int checkPhrases(const std::string &path, std::ostream &out, std::ostream &err);
