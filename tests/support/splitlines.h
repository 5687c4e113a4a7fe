// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

// The phrase file's lines read the plain way, from all its bytes at once: what the unit tests
// and the fuzz target hold textfile::readLine against. Standard C++ only.
namespace testsupport {

// Splits bytes into lines: a line ends at a line feed, with or without a carriage return
// before it; a carriage return anywhere else is dropped; the last line needs no line end.
// Returns at most maxLines lines and looks no further than the end of the last one returned.
std::vector<std::string> splitLines(std::string_view bytes, int maxLines);

} // namespace testsupport
