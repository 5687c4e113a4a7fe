// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

// The single state of a search. Lines hold one byte per character in Windows-1251;
// positions count from 1, and position j of SearchLine lies under Shift + j of InputLine.
struct SearchState {
    std::string InputLine;
    std::string SearchLine;
    std::int32_t Shift = 0;
    // The SearchLine position the next comparison examines; 0 before the first step.
    std::int32_t CmpIndex = 0;
    // True while a step has shown the first (matching) comparison of the current alignment
    // and stopped there.
    bool Shown = false;
};

// A line's length in characters: one byte each.
inline int lengthOf(const std::string &line) {
    return static_cast<int>(line.size());
}
