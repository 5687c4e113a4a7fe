// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tracedescribe.h"

#include "cp1251names.h"
#include "messages.h"
#include "tracetable.h"

#include <set>
#include <utility>

namespace {

// Formats an arrow pair as "(input position, search position)". For example, p 7 and j 7 give "(7,
// 7)".
std::string pair(int p, int j) {
    return "(" + num(p) + ", " + num(j) + ")";
}

// The arrows a press drew and cleared before its report, in order.
std::string drawnWords(const Press &press) {
    // Only the calls before the first ShowReport count. A ClearArrowStrips before any arrow reads
    // "clear", a later one ", then clear". The calls clear, pair 7/7, clear, pair 6/6 give "clear,
    // (7, 7), then clear, (6, 6)". Calls of other kinds add nothing.
    std::string words;
    for (const ViewCall &call : press.calls) {
        if (call.kind == ViewCall::Kind::ShowReport) {
            break;
        }
        if (call.kind == ViewCall::Kind::ClearArrowStrips) {
            words += words.empty() ? "clear" : ", then clear";
        } else if (call.kind == ViewCall::Kind::DrawArrowPair) {
            words += (words.empty() ? "" : ", ") + pair(call.p, call.j);
        }
    }
    return words;
}

// True only for a ClearAllStrips that follows a ShowReport in the same press. A ClearAllStrips
// before the report is passed over, because reported is still false there.
bool resetAfterReport(const Press &press) {
    bool reported = false;
    for (const ViewCall &call : press.calls) {
        if (call.kind == ViewCall::Kind::ShowReport) {
            reported = true;
        } else if (reported && call.kind == ViewCall::Kind::ClearAllStrips) {
            return true;
        }
    }
    return false;
}

// The Shift at which the press found that SearchLine no longer fits.
int finalShift(const Press &press) {
    // A press with no move stopped at the alignment it started from. Otherwise the search line
    // stopped fitting after the last move's target.
    return press.shifts.empty() ? press.before.shift : press.shifts.back().newShift;
}

// The outcome in words, "found; display cleared", or as the CSV has it, "found message, reset".
std::string outcomeWords(const TraceRun &run, const Press &press, bool notation = false) {
    // The report is dereferenced without a check, so every caller must first make sure
    // press.report() is non-null. Any message other than the found and not-found ones is turned
    // from Windows-1251 bytes into UTF-8 and quoted.
    const std::string &message = *press.report();
    const int shift = finalShift(press);
    const int m = lengthOf(run.search);
    const int n = lengthOf(run.input);
    std::string words;
    if (message == foundMessage) {
        words = notation ? "found message" : "found";
    } else if (message == notFoundMessage) {
        words = notation ? "not found: " + notFoundWords(shift, m, n)
                         : "not found, " + noFitWords(shift, m, n);
    } else {
        words = (notation ? "report \"" : "the message \"") + toUtf8(cp1251::byteNames(), message) +
                "\"";
    }
    // The reset is added only when the display was cleared after the report, not before it.
    if (!resetAfterReport(press)) {
        return words;
    }
    return words + (notation ? ", reset" : "; display cleared");
}

std::string stepNotation(const TraceRun &run, const Press &press) {
    // The cases are tried in a fixed order: a report outranks a move, a move outranks the first
    // showing, and that outranks a change of CmpIndex. A press with none of these gives an empty
    // string.
    if (press.report()) {
        return outcomeWords(run, press, true);
    }
    // Both lists must be non-empty, because the first comparison and the first shift are read as
    // the mismatch and the move it caused.
    if (!press.shifts.empty() && !press.comparisons.empty()) {
        return shiftWords(cp1251::byteNames(), run.input, press.comparisons.front(),
                          press.shifts.front());
    }
    if (!press.before.shown && press.after.shown) {
        return "Shown set";
    }
    if (press.after.cmpIndex != press.before.cmpIndex) {
        return "CmpIndex " + num(press.after.cmpIndex);
    }
    return "";
}

// The cases and their order match stepNotation, so a row's words and its notation describe the
// same event.
std::string stepResult(const TraceRun &run, const Press &press) {
    if (press.report()) {
        return capitalized(outcomeWords(run, press));
    }
    if (!press.shifts.empty() && !press.comparisons.empty()) {
        const ShiftMove &move = press.shifts.front();
        // For a move from Shift 0 to 7 this reads "...: move by 7, alignment 0 to 7".
        return capitalized(
            moveReasonWords(cp1251::byteNames(), run.input, press.comparisons.front(), move) +
            ": " + moveByWords(move.newShift - move.oldShift) + ", " +
            alignmentWords(move.oldShift, move.newShift));
    }
    if (!press.before.shown && press.after.shown) {
        return capitalized(firstShownWords);
    }
    if (press.after.cmpIndex != press.before.cmpIndex) {
        // The next input position is the alignment plus CmpIndex. For example, Shift 3 and
        // CmpIndex 4 give input position 7 against search position 4.
        return capitalized(
            nextPairWords(press.after.shift + press.after.cmpIndex, press.after.cmpIndex));
    }
    return "";
}

std::string runNotation(const TraceRun &run, const Press &press) {
    // Either part may be missing. The comma is added only when both are there, and a press with no
    // shift and no report gives an empty string.
    std::string words = shiftChainWords(press.shifts);
    if (press.report()) {
        words += (words.empty() ? "" : ", ") + outcomeWords(run, press, true);
    }
    return words;
}

// "Moves to alignments 7, 9, 12, 17; found; display cleared".
std::string runResult(const TraceRun &run, const Press &press) {
    std::string words;
    // One shift takes the singular. Shifts to 7 and 9 followed by a find give "Moves to alignments
    // 7, 9; found". Capitalizing at the end raises whichever part comes first.
    if (!press.shifts.empty()) {
        words = press.shifts.size() == 1 ? "moves to alignment " : "moves to alignments ";
        for (std::size_t i = 0; i < press.shifts.size(); ++i) {
            words += (i == 0 ? "" : ", ") + num(press.shifts[i].newShift);
        }
    }
    if (press.report()) {
        words += (words.empty() ? "" : "; ") + outcomeWords(run, press);
    }
    return capitalized(words);
}

std::string stepComparison(const TraceRun &run, const Press &press) {
    // Only a press's first comparison is described. The search position is added only when the
    // press reported a find.
    if (press.comparisons.empty()) {
        return "";
    }
    const Comparison &c = press.comparisons.front();
    std::string words = comparedWords(cp1251::byteNames(), run.input, run.search, c);
    const std::string *report = press.report();
    if (report && *report == foundMessage) {
        words += " at search position " + num(c.searchPos);
    }
    return words;
}

std::string runComparison(const Press &press, int repeated) {
    // The count covers every comparison of the press. Those already made in this press or an
    // earlier one are also given in brackets, as counted by describePresses.
    const int count = static_cast<int>(press.comparisons.size());
    std::string words = countOf(count, "comparison", "comparisons");
    if (repeated > 0) {
        words += " (" + num(repeated) + " again)";
    }
    return words;
}

} // namespace

// places is the number of decimal digits of n. For n = 123, 10 and 100 are at most 123, so places
// is 3. Each row has n characters, and a position below the row's unit gets a space instead of a
// leading zero. For n = 12 the rows are nine spaces then "111", and "123456789012". An n of 9 or
// less gives one row.
std::vector<std::string> ruler(int n) {
    int places = 1;
    for (int limit = 10; limit <= n; limit *= 10) {
        ++places;
    }
    std::vector<std::string> rows;
    for (int place = places - 1; place >= 0; --place) {
        int unit = 1;
        for (int i = 0; i < place; ++i) {
            unit *= 10;
        }
        std::string row;
        for (int p = 1; p <= n; ++p) {
            row += p >= unit ? static_cast<char>('0' + p / unit % 10) : ' ';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<PressWords> describePresses(const TraceRun &run) {
    std::vector<PressWords> rows;
    // The set lives across all presses, so a pair is new only the first time it is compared
    // anywhere in the run. A pair met again, even within the same press, counts as repeated.
    std::set<std::pair<int, int>> compared;
    const BadCharacterTable table = badCharacterTable(run.search);
    for (const Press &press : run.presses) {
        PressWords row;
        row.step = press.isRun ? "run" : num(press.number);
        row.shownBefore = press.before.shown ? "true" : "false";
        row.drawn = drawnWords(press);
        int repeated = 0;
        for (const Comparison &c : press.comparisons) {
            if (compared.insert({c.inputPos, c.searchPos}).second) {
                ++row.newComparisons;
            } else {
                ++repeated;
            }
        }
        row.comparison = press.isRun ? runComparison(press, repeated) : stepComparison(run, press);
        row.result = press.isRun ? runResult(run, press) : stepResult(run, press);
        row.notation.result = press.isRun ? runNotation(run, press) : stepNotation(run, press);
        // For a moving step press, the first comparison is the mismatch. Input positions are
        // 1-based, hence the minus 1. Run presses and presses that did not move keep an empty
        // table cell.
        if (!press.isRun && !press.shifts.empty() && !press.comparisons.empty()) {
            const Comparison &mismatch = press.comparisons.front();
            const char c = run.input[static_cast<std::size_t>(mismatch.inputPos - 1)];
            row.tableCell = tableCellWords(table, c, mismatch.searchPos);
            row.notation.tableCell = tableCellNotation(table, c, mismatch.searchPos);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

TraceSummary summarize(const TraceRun &run) {
    TraceSummary summary;
    std::set<std::pair<int, int>> pairs;
    std::set<int> inputPositions;
    for (const Press &press : run.presses) {
        if (press.isRun) {
            summary.fullRun = true;
        } else {
            ++summary.stepPresses;
        }
        if (const std::string *report = press.report()) {
            summary.outcome = toUtf8(cp1251::byteNames(), *report);
            if (*report == notFoundMessage) {
                summary.noFitShift = finalShift(press);
            }
        }
        // Each mismatch moved the search line once, in order.
        std::size_t move = 0;
        for (const Comparison &c : press.comparisons) {
            // The k-th unequal comparison is paired with the k-th shift. An unequal comparison
            // with no shift left to pair is not counted as a move.
            if (!c.equal && move < press.shifts.size()) {
                const ShiftMove &m = press.shifts[move++];
                ++summary.moves;
                if (m.newShift - m.oldShift == 1) {
                    ++summary.movesByOne;
                    // k above zero counts the move under justLeft, otherwise under atFirst.
                    ++(m.k > 0 ? summary.justLeft : summary.atFirst);
                }
            }
            pairs.insert({c.inputPos, c.searchPos});
            inputPositions.insert(c.inputPos);
            // The alignment is the input position minus the search position; input 9 against
            // search 4 gives Shift 5. A value is added only when it differs from the last one, so
            // a return to an earlier alignment appears again.
            const int shift = c.inputPos - c.searchPos;
            if (summary.alignments.empty() || summary.alignments.back() != shift) {
                summary.alignments.push_back(shift);
            }
        }
    }
    // These are distinct pairs, so comparisons a full run repeats after earlier steps are counted
    // once.
    summary.comparisons = static_cast<int>(pairs.size());
    summary.neverExamined = lengthOf(run.input) - static_cast<int>(inputPositions.size());
    summary.naiveComparisons = naiveComparisons(run.input, run.search);
    return summary;
}

// For input "aab" and search "ab": Shift 0 makes 2 comparisons (match, then mismatch) and Shift 1
// makes 2 (both match). That is a full match, so the result is 4. The m <= n test stops n - m from
// wrapping when the search line is longer, which gives 0. An empty search line also gives 0, since
// j equals m at once.
int naiveComparisons(const std::string &input, const std::string &search) {
    const std::size_t n = input.size();
    const std::size_t m = search.size();
    int count = 0;
    for (std::size_t shift = 0; m <= n && shift <= n - m; ++shift) {
        std::size_t j = 0;
        while (j < m) {
            ++count;
            if (input[shift + j] != search[j]) {
                break;
            }
            ++j;
        }
        if (j == m) {
            break;
        }
    }
    return count;
}
