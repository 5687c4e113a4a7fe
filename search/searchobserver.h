// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What an observer is told, as values to keep.
struct Comparison {
    int inputPos;
    int searchPos;
    bool equal;
};

struct ShiftMove {
    int oldShift;
    int newShift;
    // Position in SearchLine of the mismatched input character, 0 when it is not there.
    int k;
};

// Optional instrumentation of a search: what was compared and how the alignment moved.
// It sees nothing of the display and changes nothing; the trace tool explains steps with it
// and the tests check every read against the line bounds.
class SearchObserver {
public:
    virtual ~SearchObserver() = default;

    // About to compare InputLine[inputPos] with SearchLine[searchPos].
    virtual void compared(int inputPos, int searchPos, bool equal) = 0;
    // A mismatch moved the alignment. k is the position of the mismatched input character
    // in SearchLine left of the compared one, or 0 when it does not occur there.
    virtual void shifted(int oldShift, int newShift, int k) = 0;
};
