// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "describe.h"
#include "tracerecord.h"

#include <optional>
#include <string>
#include <vector>

// The words and figures a trace prints, worked out from what the engine drew and told its
// observer. All text is UTF-8; the words for one comparison or shift come from describe.h.

// The rows of position numbers to print above a line of n characters, most significant digit
// first: column p reads p from top to bottom.
std::vector<std::string> ruler(int n);

// One row of the table.
struct PressWords {
    std::string step;        // "1", "2", ... or "run"
    std::string shownBefore; // "false" / "true"
    std::string drawn;       // "clear, (7, 7)"; empty when nothing was drawn
    std::string comparison;  // "s against e"; empty when nothing was compared
    std::string result;      // "no s left of position 7: Shift 0 → 7"
    // The bad-character table's cell a step's shift comes from, "table row s, column 7:
    // shift 7"; empty for a press that did not shift and for the run.
    std::string tableCell;
    // Pairs of positions this press compared for the first time in the search.
    int newComparisons = 0;
};

std::vector<PressWords> describePresses(const TraceRun &run);

struct TraceSummary {
    std::string outcome; // the reported message, UTF-8
    int stepPresses = 0;
    bool fullRun = false;
    int comparisons = 0; // distinct pairs of positions
    // The Shift values at which something was compared, in order.
    std::vector<int> alignments;
    // Not found: the Shift at which SearchLine no longer fitted.
    std::optional<int> noFitShift;
    int neverExamined = 0; // input positions never compared
    int naiveComparisons = 0;
};

TraceSummary summarize(const TraceRun &run);

// Comparisons of the naive search: every Shift from 0 to n - m, left to right until a mismatch
// (which counts), stopping at the first full match.
int naiveComparisons(const std::string &input, const std::string &search);
