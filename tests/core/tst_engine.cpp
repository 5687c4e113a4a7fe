// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine.h"
#include "messages.h"
#include "recorder.h"

#include <QTest>

#include <set>
#include <tuple>

namespace {

// The recorded forms of the two reports and of reset's calls, in reset's order: buttons off, then
// every strip cleared.
const std::string found = std::string("ShowReport ") + foundMessage;
const std::string notFound = std::string("ShowReport ") + notFoundMessage;
const std::string resetCalls = "SetSearchEnabled 0; ClearAllStrips";

// The state right after an accepted pair of lines.
SearchState ready(const std::string &input, const std::string &search) {
    // Shift, CmpIndex and Shown keep their defaults, 0, 0 and false, as reset leaves them.
    SearchState s;
    s.InputLine = input;
    s.SearchLine = search;
    return s;
}

// The state reset leaves behind; the lines are not part of it.
bool isIdle(const SearchState &s) {
    return s.Shift == 0 && s.CmpIndex == 0 && !s.Shown;
}

// Steps until a report; returns the number of presses, or -1 past a sane limit.
int stepsToOutcome(SearchState &s, Recorder &view, std::string &outcome) {
    // Calls are cleared before each press, so only that press's calls are searched; rfind from
    // index 0 tests for the prefix. 1000 presses lies far above what the short lines here need.
    for (int press = 1; press <= 1000; ++press) {
        view.calls.clear();
        bm::step(s, view);
        for (const std::string &c : view.calls) {
            if (c.rfind("ShowReport ", 0) == 0) {
                outcome = c;
                return press;
            }
        }
    }
    // -1 never equals an expected count, so a search that never ends fails the comparison.
    return -1;
}

} // namespace

class EngineTest : public QObject {
    Q_OBJECT

private slots:
    void workedExample_data();
    void workedExample();
    void stepEdgeCases_data();
    void stepEdgeCases();
    void fullRunOutcomes_data();
    void fullRunOutcomes();
    void fullRunAfterSteps_data();
    void fullRunAfterSteps();
    void resetEndsTheSearch();
    void secondSearchBehavesLikeTheFirst();
    void exhaustiveAgreementWithFind();
};

// Each row is one press of the search for "example" in "here is a simple example": the calls that
// press records and the state it leaves.
void EngineTest::workedExample_data() {
    QTest::addColumn<int>("press");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("cmpIndex");
    QTest::addColumn<bool>("shown");

    const auto row = [](int press, const char *calls, int shift, int cmpIndex, bool shown) {
        QTest::addRow("press %d", press) << press << QString(calls) << shift << cmpIndex << shown;
    };
    row(1, "ClearArrowStrips; DrawArrowPair 7 7", 7, 7, false);   // s against e
    row(2, "ClearArrowStrips; DrawArrowPair 14 7", 9, 7, false);  // p at position 5
    // Press 3 finds e against e at input 16 but only shows it: Shown turns true and CmpIndex stays
    // 7.
    row(3, "ClearArrowStrips; DrawArrowPair 16 7", 9, 7, true);   // shows e against e
    // From here each press compares the pair drawn by the press before, then draws the next pair
    // one place to the left.
    row(4, "DrawArrowPair 16 7; DrawArrowPair 15 6", 9, 6, true); // e against e
    row(5, "DrawArrowPair 15 6; DrawArrowPair 14 5", 9, 5, true); // l against l
    row(6, "DrawArrowPair 14 5; DrawArrowPair 13 4", 9, 4, true); // p against p
    row(7, "DrawArrowPair 13 4; DrawArrowPair 12 3", 9, 3, true); // m against m
    // Press 8 compares the i at input 12 with the a at position 3; no i stands left of 3, so Shift
    // grows by 3 to 12 and the arrows stay until press 9 clears them.
    row(8, "DrawArrowPair 12 3", 12, 7, false);                   // i against a: no i left
    // Input 19 holds x, position 2 of example, so Shift grows by 7 - 2 = 5 to 17.
    row(9, "ClearArrowStrips; DrawArrowPair 19 7", 17, 7, false); // x at position 2
    row(10, "ClearArrowStrips; DrawArrowPair 24 7", 17, 7, true); // shows e against e
    row(11, "DrawArrowPair 24 7; DrawArrowPair 23 6", 17, 6, true);
    row(12, "DrawArrowPair 23 6; DrawArrowPair 22 5", 17, 5, true);
    row(13, "DrawArrowPair 22 5; DrawArrowPair 21 4", 17, 4, true);
    row(14, "DrawArrowPair 21 4; DrawArrowPair 20 3", 17, 3, true);
    row(15, "DrawArrowPair 20 3; DrawArrowPair 19 2", 17, 2, true);
    row(16, "DrawArrowPair 19 2; DrawArrowPair 18 1", 17, 1, true);
    // Press 17 confirms position 1 at input 18: arrows cleared, the found report, then reset's
    // calls, leaving the state idle.
    row(17,
        "DrawArrowPair 18 1; ClearArrowStrips; ShowReport Substring was found. "
        "Congratulations!; SetSearchEnabled 0; ClearAllStrips",
        0, 0, false);
}

// Replays press - 1 presses on a fresh state and records only the last one; stepping must leave
// both lines unchanged.
void EngineTest::workedExample() {
    QFETCH(int, press);
    QFETCH(QString, calls);
    QFETCH(int, shift);
    QFETCH(int, cmpIndex);
    QFETCH(bool, shown);

    SearchState s = ready("here is a simple example", "example");
    Recorder view;
    for (int i = 1; i < press; ++i) {
        bm::step(s, view);
    }
    view.calls.clear();
    bm::step(s, view);
    QCOMPARE(QString::fromStdString(view.take()), calls);
    QCOMPARE(s.Shift, shift);
    QCOMPARE(s.CmpIndex, cmpIndex);
    QCOMPARE(s.Shown, shown);
    QCOMPARE(s.InputLine, std::string("here is a simple example"));
    QCOMPARE(s.SearchLine, std::string("example"));
}

// firstStep is what the first press records; presses counts presses from a fresh state up to and
// including the one that reports.
void EngineTest::stepEdgeCases_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("firstStep");
    QTest::addColumn<int>("presses");
    QTest::addColumn<bool>("isFound");

    QTest::newRow("m > n: no arrow, not found at once")
        << "abc"
        << "abcd"
        << "ClearArrowStrips; " + QString::fromStdString(notFound + "; " + resetCalls) << 1
        << false;
    // m equal characters take m + 1 presses: one to show the first match, then one for each
    // compared position.
    QTest::newRow("m = n, equal: found on step m + 1")
        << "abcdefg"
        << "abcdefg"
        << "ClearArrowStrips; DrawArrowPair 7 7" << 8 << true;
    QTest::newRow("m = 1, first character equal: found on step 2")
        << "abc"
        << "a"
        << "ClearArrowStrips; DrawArrowPair 1 1" << 2 << true;
    // b and c each miss and shift by 1; a matches at Shift 2 on press 3 and is confirmed on press
    // 4.
    QTest::newRow("m = 1, first character differs: shift by 1")
        << "bca"
        << "a"
        << "ClearArrowStrips; DrawArrowPair 1 1" << 4 << true;
    // Three misses bring Shift to 3, and press 4 finds the line past the end, since 1 + 3 > 3.
    QTest::newRow("m = 1, absent") << "bcd"
                                   << "a"
                                   << "ClearArrowStrips; DrawArrowPair 1 1" << 4 << false;
    // The mismatched c occurs in the search line only right of CmpIndex: shift CmpIndex.
    QTest::newRow("occurrence right of CmpIndex only")
        << "xccc"
        << "abc"
        << "ClearArrowStrips; DrawArrowPair 3 3" << 4 << false;
    // Press 8 compares E with e at position 1: the bytes differ, nothing lies left of position 1,
    // Shift grows by 1 and press 9 reports.
    QTest::newRow("case differs: no match") << "Example"
                                            << "example"
                                            << "ClearArrowStrips; DrawArrowPair 7 7" << 9 << false;
    QTest::newRow("case equal: match") << "Example"
                                       << "Example"
                                       << "ClearArrowStrips; DrawArrowPair 7 7" << 8 << true;
    // z misses on press 1 and moves abc past it by 3; presses 2 to 5 show and confirm c, b and a.
    QTest::newRow("xyzabc with abc: found on step 5")
        << "xyzabc"
        << "abc"
        << "ClearArrowStrips; DrawArrowPair 3 3" << 5 << true;
    QTest::newRow("Windows-1251 bytes compare as bytes")
        << QString::fromLatin1("\xea\xee\xf8\xea\xe0") << QString::fromLatin1("\xea\xe0")
        << "ClearArrowStrips; DrawArrowPair 2 2" << 5 << true;
}

void EngineTest::stepEdgeCases() {
    QFETCH(QString, input);
    QFETCH(QString, search);
    QFETCH(QString, firstStep);
    QFETCH(int, presses);
    QFETCH(bool, isFound);

    // toLatin1 turns each character below 256 into the single byte of that value, so the
    // Windows-1251 row reaches the engine as raw bytes.
    SearchState s = ready(input.toLatin1().toStdString(), search.toLatin1().toStdString());
    Recorder view;
    bm::step(s, view);
    QCOMPARE(QString::fromStdString(view.take()), firstStep);

    // The first press has changed the state, so counting starts again from a fresh one with the
    // same lines.
    s = ready(s.InputLine, s.SearchLine);
    std::string outcome;
    QCOMPARE(stepsToOutcome(s, view, outcome), presses);
    QCOMPARE(outcome, isFound ? found : notFound);
    // Every outcome must leave the state idle through reset.
    QVERIFY(isIdle(s));
}

// Whole runs from a fresh state; "at the very end" is found only at the last alignment, Shift n -
// m.
void EngineTest::fullRunOutcomes_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("isFound");

    QTest::newRow("abbabaa / bbab") << "abbabaa"
                                    << "bbab" << true;
    QTest::newRow("babbababaabb / bba") << "babbababaabb"
                                        << "bba" << true;
    QTest::newRow("worked example") << "here is a simple example"
                                    << "example" << true;
    QTest::newRow("absent") << "here is a simple example"
                            << "examplf" << false;
    QTest::newRow("m > n") << "ab"
                           << "abc" << false;
    QTest::newRow("m = n, equal") << "abc"
                                  << "abc" << true;
    QTest::newRow("at the very end") << "aaaaaab"
                                     << "ab" << true;
    QTest::newRow("case differs") << "ABC"
                                  << "b" << false;
}

void EngineTest::fullRunOutcomes() {
    QFETCH(QString, input);
    QFETCH(QString, search);
    QFETCH(bool, isFound);

    SearchState s = ready(input.toStdString(), search.toStdString());
    Recorder view;
    bm::fullRun(s, view);
    // A run draws nothing: the report, then reset.
    QCOMPARE(view.take(), (isFound ? found : notFound) + "; " + resetCalls);
    QVERIFY(isIdle(s));
}

// steps stays short of the outcome; the run must still reach the right one from wherever stepping
// stopped.
void EngineTest::fullRunAfterSteps_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("isFound");

    QTest::newRow("worked example after 5 steps") << "here is a simple example"
                                                  << "example" << 5 << true;
    // After 16 presses Shift is 17, CmpIndex 1 and Shown true; the run sets CmpIndex back to 7 and
    // compares that whole alignment again.
    QTest::newRow("worked example after 16 steps") << "here is a simple example"
                                                   << "example" << 16 << true;
    // The steps leave SearchLine past the end: the run reports at once.
    QTest::newRow("stepped past the end") << "abcd"
                                          << "x" << 4 << false;
    // One press shows b against b at Shift 0; the run compares position 2 again and finds ab at
    // once.
    QTest::newRow("after a showing step") << "abcab"
                                          << "ab" << 1 << true;
}

void EngineTest::fullRunAfterSteps() {
    QFETCH(QString, input);
    QFETCH(QString, search);
    QFETCH(int, steps);
    QFETCH(bool, isFound);

    SearchState s = ready(input.toStdString(), search.toStdString());
    Recorder view;
    for (int i = 0; i < steps; ++i) {
        bm::step(s, view);
    }
    // Had the steps reported, reset would have cleared the state and the run would test a fresh
    // search instead.
    QVERIFY2(view.take().find("ShowReport") == std::string::npos, "steps reached the outcome");
    const bool shownBefore = s.Shown;
    // Shown is read during the run, because reset at its end clears Shown and a check afterwards
    // would tell nothing.
    struct ShownWatch : SearchObserver {
        SearchState *s;
        bool before;
        bool changed = false;
        void compared(int, int, bool) override { changed |= s->Shown != before; }
        void shifted(int, int, int) override { changed |= s->Shown != before; }
    } watch;
    watch.s = &s;
    watch.before = shownBefore;
    bm::fullRun(s, view, &watch);
    QVERIFY2(!watch.changed, "the run changed Shown");
    QCOMPARE(view.take(), (isFound ? found : notFound) + "; " + resetCalls);
    QVERIFY(isIdle(s));
}

// reset is checked mid-search with Shown set, then again on the idle state: the same calls both
// times, and the lines untouched.
void EngineTest::resetEndsTheSearch() {
    SearchState s = ready("here is a simple example", "example");
    Recorder view;
    for (int i = 0; i < 4; ++i) {
        bm::step(s, view);
    }
    QVERIFY(s.Shown);
    view.calls.clear();
    bm::reset(s, view);
    QCOMPARE(view.take(), resetCalls);
    QVERIFY(isIdle(s));
    bm::reset(s, view);
    QCOMPARE(view.take(), resetCalls);
    QVERIFY(isIdle(s));
    QCOMPARE(s.InputLine, std::string("here is a simple example"));
    QCOMPARE(s.SearchLine, std::string("example"));
}

void EngineTest::secondSearchBehavesLikeTheFirst() {
    // A found outcome by stepping ends with Shown set before reset; the next search must
    // still begin with a showing step, and a run after a run behaves like the first.
    SearchState s = ready("xyzabc", "abc");
    Recorder view;
    std::string outcome;
    QCOMPARE(stepsToOutcome(s, view, outcome), 5);
    // Only the lines are replaced; the reset after the found outcome must already have cleared
    // Shown along with Shift and CmpIndex.
    s.InputLine = "abc";
    s.SearchLine = "abc";
    view.calls.clear();
    bm::step(s, view);
    // ClearArrowStrips appears only on a press with Shown false, so this shows the new search
    // began afresh.
    QCOMPARE(view.take(), std::string("ClearArrowStrips; DrawArrowPair 3 3"));
    QVERIFY(s.Shown);

    // The first run begins with Shown true from that press, the second from the idle state the
    // first left; both must report found.
    bm::fullRun(s, view);
    QCOMPARE(view.take(), found + "; " + resetCalls);
    bm::fullRun(s, view);
    QCOMPARE(view.take(), found + "; " + resetCalls);
    // After two runs, stepping still takes m + 1 = 4 presses.
    QCOMPARE(stepsToOutcome(s, view, outcome), 4);
    QCOMPARE(outcome, found);
}

namespace {

// Checks every read against the bounds and every mismatch against the rule's minimum.
struct BoundsCheck : SearchObserver {
    // Points at the state being searched, so the bounds follow its own lines.
    const SearchState *s = nullptr;
    std::string fault;
    void compared(int inputPos, int searchPos, bool) override {
        const int n = static_cast<int>(s->InputLine.size());
        const int m = static_cast<int>(s->SearchLine.size());
        if (inputPos < 1 || inputPos > n || searchPos < 1 || searchPos > m) {
            fault = "read outside a line at " + std::to_string(inputPos) + "," +
                    std::to_string(searchPos);
        }
    }
    void shifted(int oldShift, int newShift, int) override {
        // A shift of at least 1 on every mismatch is what makes both stepping and runs come to an
        // end.
        if (newShift < oldShift + 1) {
            fault = "a mismatch moved Shift by less than 1";
        }
    }
};

// Collects every word over the alphabet from length 1 up to maxLength, shorter words first,
// without the empty word. For "ab" and 4 that is 2 + 4 + 8 + 16 = 30 words.
void allWords(const std::string &alphabet, int maxLength, std::vector<std::string> &out) {
    std::vector<std::string> level{""};
    for (int len = 1; len <= maxLength; ++len) {
        std::vector<std::string> next;
        for (const std::string &w : level) {
            for (char c : alphabet) {
                next.push_back(w + c);
            }
        }
        out.insert(out.end(), next.begin(), next.end());
        level = std::move(next);
    }
}

// From every state that stepping reaches, both stepping on and a full run end in the outcome
// that std::string::find gives; returns the first fault found.
std::string checkPair(const std::string &input, const std::string &search) {
    // find on the same bytes gives the outcome both search modes must reach.
    const bool expected = input.find(search) != std::string::npos;
    const std::string want = expected ? found : notFound;
    Recorder view;
    BoundsCheck check;
    SearchState stepping = ready(input, search);
    // At each state stepping reaches, a copy first runs to the end, then stepping goes on by one
    // press; 200 presses is far more than lines of at most 10 characters need.
    for (int press = 0; press < 200; ++press) {
        SearchState run = stepping;
        check.s = &run;
        view.calls.clear();
        bm::fullRun(run, view, &check);
        if (!check.fault.empty()) {
            return check.fault;
        }
        // A run draws nothing, so its first recorded call must already be the expected report.
        if (view.calls.empty() || view.calls.front() != want) {
            return "full run after " + std::to_string(press) + " steps gave the wrong outcome";
        }
        check.s = &stepping;
        view.calls.clear();
        bm::step(stepping, view, &check);
        if (!check.fault.empty()) {
            return check.fault;
        }
        for (const std::string &c : view.calls) {
            if (c.rfind("ShowReport ", 0) == 0) {
                // An empty string means the pair showed no fault.
                return c == want ? std::string() : "stepping gave the wrong outcome";
            }
        }
    }
    return "stepping did not end";
}

} // namespace

void EngineTest::exhaustiveAgreementWithFind() {
    // Each tuple gives an alphabet, the longest input word and the longest search word; the pairs
    // include search lines longer than the input.
    const std::tuple<const char *, int, int> alphabets[] = {{"ab", 10, 4}, {"abc", 6, 3}};
    int pairs = 0;
    for (const auto &[alphabet, maxInput, maxSearch] : alphabets) {
        std::vector<std::string> inputs, searches;
        allWords(alphabet, maxInput, inputs);
        allWords(alphabet, maxSearch, searches);
        for (const std::string &input : inputs) {
            for (const std::string &search : searches) {
                const std::string fault = checkPair(input, search);
                if (!fault.empty()) {
                    QFAIL(
                        qPrintable(QString::fromStdString(input + " / " + search + ": " + fault)));
                }
                ++pairs;
            }
        }
    }
    // 2046 inputs times 30 search lines plus 1092 times 39 gives 103968 pairs; the floor fails if
    // the word lists come out much smaller.
    QVERIFY(pairs > 60000);
}

QTEST_APPLESS_MAIN(EngineTest)
#include "tst_engine.moc"
