// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tracerecord.h"

#include <optional>
#include <string>
#include <vector>

// The words and figures a trace prints, worked out from what the engine drew and told its
// observer. All text is UTF-8.

// Windows-1251 bytes as UTF-8.
std::string toUtf8(const std::string &bytes);

// Code points in UTF-8 text: the width it takes in a column.
int displayWidth(const std::string &utf8);

// A line for showing under its ruler: one code point per character, so columns stay true;
// control characters become their Unicode control pictures, other invisible ones U+FFFD.
std::string visibleLine(const std::string &bytes);

// The rows of position numbers to print above a line of n characters, most significant digit
// first: column p reads p from top to bottom.
std::vector<std::string> ruler(int n);

// One character for a sentence: a space as ' ', an invisible character by its code (U+000A).
std::string visibleChar(char byte);

// One row of the table.
struct PressWords {
    std::string step;        // "1", "2", ... or "run"
    std::string shownBefore; // "false" / "true"
    std::string drawn;       // "clear, (7, 7)"; empty when nothing was drawn
    std::string comparison;  // "s against e"; empty when nothing was compared
    std::string result;      // "no s left of position 7: Shift 0 → 7"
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
