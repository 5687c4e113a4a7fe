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
    std::string comparison;  // "'s' against 'e'"; empty when nothing was compared
    // What changed, in words: "No 's' left of search position 7: move by 7, alignment 0 to 7".
    std::string result;
    // The bad-character table's cell a step's move comes from, "Row any other character,
    // column 7: move by 7"; empty for a press that did not move and for the run.
    std::string tableCell;
    // The same two in the engine's own terms, as machines read them (the CSV): "no s left of
    // position 7: Shift 0 → 7", "table row any other character, column 7: shift 7".
    struct {
        std::string result;
        std::string tableCell;
    } notation;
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
    // The mismatches' moves; those by 1, as the naive search moves: the mismatching character
    // just left of j in the search line, or a mismatch at position 1.
    int moves = 0;
    int movesByOne = 0;
    int justLeft = 0;
    int atFirst = 0;
};

TraceSummary summarize(const TraceRun &run);

// Comparisons of the naive search: every Shift from 0 to n - m, left to right until a mismatch
// (which counts), stopping at the first full match.
int naiveComparisons(const std::string &input, const std::string &search);
