// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bytenames.h"
#include "searchobserver.h"
#include "searchstate.h"

#include <optional>
#include <string>
#include <vector>

// What a screen reader is told about the search, in the words for the ear of heard.h. All text
// is UTF-8.

// A line as its strip shows it, with its length: "example, 7 characters".
std::string lineWords(const ByteNames &names, const std::string &bytes);

// What both strips show after a pair of lines was accepted.
std::string acceptedWords(const ByteNames &names, const SearchState &state);

// Said when the display is blanked at the end of a search.
inline constexpr char clearedWords[] =
    "Display cleared. Step and Search 2 find are off until Settings is accepted again.";

// One press of Step or "Search 2 find" as it happens: the engine tells it what was compared and
// how the alignment moved, the window what was cleared and reported; words() then tells the
// press from the state it left.
class PressNarration : public SearchObserver {
public:
    PressNarration(const ByteNames &names, const SearchState &before, bool fullRun);

    void compared(int inputPos, int searchPos, bool equal) override;
    void shifted(int oldShift, int newShift, int k) override;
    // Counts only before the first comparison: clearing at a find is part of the report.
    void arrowsCleared() { cleared = cleared || comparisons.empty(); }
    void reported(const std::string &message) { report = message; }
    void displayCleared() { reset = true; }

    // "Arrows cleared, Shift 9. Input position 16 against search position 7: e against e,
    // equal. The first comparison of this alignment is shown."
    std::string words(const SearchState &after) const;

private:
    std::string stepWords(const SearchState &after) const;
    std::string runWords() const;

    const ByteNames &names;
    std::string input;
    std::string search;
    int shiftBefore;
    bool fullRun;
    bool cleared = false;
    bool reset = false;
    std::optional<std::string> report;
    std::vector<Comparison> comparisons;
    std::vector<ShiftMove> shifts;
};
