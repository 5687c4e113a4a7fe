// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine.h"

#include "messages.h"

#include <cassert>

namespace {

// Character at position pos, counted from 1.
char at(const std::string &line, int pos) {
    // Positions count from 1, so position 1 reads byte 0; the assert is only checked in builds
    // without NDEBUG.
    assert(pos >= 1 && pos <= lengthOf(line));
    return line[static_cast<std::size_t>(pos - 1)];
}

// The bad-character rule: the rightmost k < CmpIndex with SearchLine[k] = c moves that
// occurrence under c; without one, SearchLine moves to just past c. CmpIndex starts over at m.
void applyBadCharacterRule(SearchState &s, char c, SearchObserver *observer) {
    // Starting one left of CmpIndex and walking down finds the rightmost occurrence left of the
    // compared place; k ends at 0 when there is none.
    int k = s.CmpIndex - 1;
    while (k >= 1 && at(s.SearchLine, k) != c) {
        --k;
    }
    const int oldShift = s.Shift;
    // Because k < CmpIndex, Shift always grows by at least 1. Example: SearchLine "example",
    // CmpIndex 7 and c = 'p' give k = 5, so Shift grows by 2 and the p of SearchLine comes to lie
    // under the input's p.
    s.Shift += k >= 1 ? s.CmpIndex - k : s.CmpIndex;
    s.CmpIndex = lengthOf(s.SearchLine);
    if (observer) {
        observer->shifted(oldShift, s.Shift, k);
    }
}

// Compares the current pair and tells the observer.
bool compareCurrent(const SearchState &s, SearchObserver *observer, char &c) {
    const int p = s.Shift + s.CmpIndex;
    c = at(s.InputLine, p);
    const bool equal = c == at(s.SearchLine, s.CmpIndex);
    if (observer) {
        observer->compared(p, s.CmpIndex, equal);
    }
    return equal;
}

void report(SearchState &s, StripView &view, const char *message) {
    view.ShowReport(message);
    bm::reset(s, view);
}

// True once no alignment is left: with n = 3 and m = 4 it already holds at Shift 0.
bool pastTheEnd(const SearchState &s) {
    return lengthOf(s.SearchLine) + s.Shift > lengthOf(s.InputLine);
}

} // namespace

namespace bm {

void reset(SearchState &state, StripView &view) {
    view.SetSearchEnabled(false);
    state.Shift = 0;
    state.CmpIndex = 0;
    state.Shown = false;
    view.ClearAllStrips();
}

void step(SearchState &s, StripView &view, SearchObserver *observer) {
    if (s.CmpIndex == 0) {
        s.CmpIndex = lengthOf(s.SearchLine);
    }
    // This is checked before anything is drawn, so a search line longer than the input ends on the
    // first press with no arrow.
    if (pastTheEnd(s)) {
        view.ClearArrowStrips();
        report(s, view, notFoundMessage);
        return;
    }
    if (!s.Shown) {
        view.ClearArrowStrips();
    }
    view.DrawArrowPair(s.Shift + s.CmpIndex, s.CmpIndex);

    char c = 0;
    // While Shown is false a match is only shown. Each later press compares the pair drawn before
    // and, when it is equal, moves left and draws the next pair, so m equal characters take m + 1
    // presses.
    if (compareCurrent(s, observer, c)) {
        if (!s.Shown) {
            s.Shown = true;
        } else if (s.CmpIndex == 1) {
            view.ClearArrowStrips();
            report(s, view, foundMessage);
        } else {
            --s.CmpIndex;
            view.DrawArrowPair(s.Shift + s.CmpIndex, s.CmpIndex);
        }
        return;
    }
    // The mismatched pair's arrows stay up for this press; Shown false makes the next press clear
    // them.
    applyBadCharacterRule(s, c, observer);
    s.Shown = false;
}

void fullRun(SearchState &s, StripView &view, SearchObserver *observer) {
    if (lengthOf(s.SearchLine) > lengthOf(s.InputLine)) {
        report(s, view, notFoundMessage);
        return;
    }
    // Starts again at the right end of the current alignment, so a run after steps compares pairs
    // that stepping already passed; Shift is kept.
    s.CmpIndex = lengthOf(s.SearchLine);
    for (;;) {
        if (pastTheEnd(s)) {
            report(s, view, notFoundMessage);
            return;
        }
        char c = 0;
        if (compareCurrent(s, observer, c)) {
            if (s.CmpIndex == 1) {
                report(s, view, foundMessage);
                return;
            }
            --s.CmpIndex;
        } else {
            applyBadCharacterRule(s, c, observer);
        }
    }
}

} // namespace bm
