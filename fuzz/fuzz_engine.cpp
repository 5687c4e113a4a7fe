// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine on any two lines within the limits (input 1..55, search 1..7) made from the
// bytes: stepping reaches the outcome that std::string::find gives, at the alignment find
// gives; a full run from every state that stepping reaches agrees with it; every comparison
// reads positions inside both lines and under the current alignment; every mismatch moves the
// alignment by the bad-character rule, so by at least 1.

#include "engine.h"
#include "messages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "fuzz_engine: %s\n", what);
    std::abort();
}

// Checks every display operation against the state it is called on.
class CheckingView : public StripView {
public:
    explicit CheckingView(const SearchState &s) : s(s) {}

    void ClearArrowStrips() override {}
    void DrawArrowPair(int p, int j) override {
        if (j < 1 || j > lengthOf(s.SearchLine) || p < 1 || p > lengthOf(s.InputLine) ||
            p != s.Shift + j) {
            fail("an arrow outside the lines or off the alignment");
        }
    }
    void DrawCellStrip(StripLine, const std::string &) override { fail("a search drew cells"); }
    void ClearAllStrips() override {}
    void SetSearchEnabled(bool enabled) override {
        if (enabled) {
            fail("a search enabled the buttons");
        }
    }
    void ShowReport(const std::string &text) override {
        if (text != foundMessage && text != notFoundMessage) {
            fail("a report that is neither outcome");
        }
        ++reports;
        found = text == foundMessage;
        shiftAtReport = s.Shift;
    }

    int reports = 0;
    bool found = false;
    int shiftAtReport = -1;

private:
    const SearchState &s;
};

// Checks every comparison's positions and every shift against the bad-character rule.
class CheckingObserver : public SearchObserver {
public:
    explicit CheckingObserver(const SearchState &s) : s(s) {}

    void compared(int inputPos, int searchPos, bool equal) override {
        if (searchPos < 1 || searchPos > lengthOf(s.SearchLine) || inputPos < 1 ||
            inputPos > lengthOf(s.InputLine) || inputPos != s.Shift + searchPos) {
            fail("a comparison outside the lines or off the alignment");
        }
        const char c = s.InputLine[std::size_t(inputPos - 1)];
        if (equal != (c == s.SearchLine[std::size_t(searchPos - 1)])) {
            fail("a comparison with the wrong result");
        }
        lastSearchPos = searchPos;
        lastChar = c;
        if (++comparisons > 100000) {
            fail("a search that does not end");
        }
    }
    void shifted(int oldShift, int newShift, int k) override {
        if (k < 0 || k >= lastSearchPos) {
            fail("a shift from a position not left of the mismatch");
        }
        // The rightmost occurrence of the mismatched character left of the mismatch, if any.
        int expectedK = 0;
        for (int i = lastSearchPos - 1; i >= 1; --i) {
            if (s.SearchLine[std::size_t(i - 1)] == lastChar) {
                expectedK = i;
                break;
            }
        }
        if (k != expectedK || newShift - oldShift != lastSearchPos - k || newShift - oldShift < 1) {
            fail("a shift that breaks the bad-character rule");
        }
    }

    long comparisons = 0;

private:
    const SearchState &s;
    int lastSearchPos = 0;
    char lastChar = 0;
};

bool isIdle(const SearchState &s) {
    return s.Shift == 0 && s.CmpIndex == 0;
}

// A full run from a copy of state s, which must reach the expected outcome.
void checkFullRun(const SearchState &s, bool found, int at) {
    SearchState copy = s;
    CheckingView view(copy);
    CheckingObserver observer(copy);
    bm::fullRun(copy, view, &observer);
    if (view.reports != 1 || view.found != found || (found && view.shiftAtReport != at) ||
        !isIdle(copy)) {
        fail("a full run disagrees with find");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    // Lengths and alphabet from the first three bytes; a small alphabet makes long runs of
    // matching characters, the full byte range tests every byte value.
    const int n = 1 + data[0] % 55;
    const int m = 1 + data[1] % 7;
    const int alphabet = data[2] & 0x80 ? 256 : 1 + data[2] % 4;
    const std::uint8_t *rest = data + 3;
    const std::size_t restSize = size - 3;
    const auto character = [&](std::size_t i) {
        const std::uint8_t b = restSize ? rest[i % restSize] : 0;
        return static_cast<char>(alphabet == 256 ? b : 'a' + b % alphabet);
    };
    SearchState s;
    for (int i = 0; i < n; ++i) {
        s.InputLine.push_back(character(std::size_t(i)));
    }
    for (int j = 0; j < m; ++j) {
        s.SearchLine.push_back(character(std::size_t(n + j)));
    }
    const std::size_t where = s.InputLine.find(s.SearchLine);
    const bool found = where != std::string::npos;
    const int at = found ? static_cast<int>(where) : -1;

    CheckingView view(s);
    CheckingObserver observer(s);
    // At most m + 1 presses for each of at most n alignments, and one to report.
    const int bound = (m + 1) * n + 2;
    for (int press = 1; press <= bound; ++press) {
        checkFullRun(s, found, at);
        bm::step(s, view, &observer);
        if (view.reports > 0) {
            if (view.reports != 1 || view.found != found || (found && view.shiftAtReport != at) ||
                !isIdle(s)) {
                fail("stepping disagrees with find");
            }
            return 0;
        }
        if (s.CmpIndex < 1 || s.CmpIndex > m || s.Shift < 0) {
            fail("a stepping state outside the lines");
        }
    }
    fail("stepping reached no outcome");
}
