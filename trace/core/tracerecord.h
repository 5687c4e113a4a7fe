// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "searchobserver.h"
#include "stripview.h"

#include <optional>
#include <string>
#include <vector>

// One search pressed through the engine, with everything it drew and compared written down.

struct ViewCall {
    enum class Kind {
        ClearArrowStrips,
        DrawArrowPair,
        DrawCellStrip,
        ClearAllStrips,
        SetSearchEnabled,
        ShowReport
    };
    explicit ViewCall(Kind kind) : kind(kind) {}

    Kind kind;
    int p = 0; // DrawArrowPair
    int j = 0;
    StripLine line = StripLine::Input; // DrawCellStrip
    bool enabled = false;              // SetSearchEnabled
    std::string text;                  // DrawCellStrip bytes, ShowReport message
};

// The part of SearchState that a press changes.
struct Position {
    int shift = 0;
    int cmpIndex = 0;
    bool shown = false;
};

// One press of Step, or the one full run.
struct Press {
    bool isRun = false;
    int number = 0; // 1, 2, ... for Step presses; 0 for the run
    Position before;
    Position after;
    std::vector<ViewCall> calls;
    std::vector<Comparison> comparisons;
    std::vector<ShiftMove> shifts;

    // The message this press reported, or null while the search goes on.
    const std::string *report() const;
};

struct TraceRun {
    std::string input; // Windows-1251 bytes
    std::string search;
    std::vector<Press> presses;
};

// Starts from the state a successful Accept leaves (Shift 0, CmpIndex 0, Shown false) and presses
// Step until the outcome; with runAfter, at most that many Step presses and then the full run
// unless the outcome came first.
TraceRun traceSearch(const std::string &input, const std::string &search,
                     std::optional<int> runAfter);
