// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceanswers.h"
#include "traced.h"
#include "traceoutput.h"
#include "tracequiz.h"
#include "version.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The worked example used by the log, ruler, table, summary, width and CSV tests: an INPUT of 24
// characters and a SEARCH of 7. At alignment 0, input position 7 holds 's', which "example" does
// not contain, so the first move is by the full 7.
const char workedInput[] = "here is a simple example";
const char workedSearch[] = "example";

// The exact usage text. After a usage error, refusals expects it on stderr following the message.
// help expects stdout to begin with it, and counts 6 newlines, so 7 lines.
const QString usageLine =
    "usage: bm-trace [--log | --csv | --latex | --latex-document [--worksheet]]\n"
    "                [--pictures DIR [--scale N]] [--run-after K] LINES\n"
    "       bm-trace --quiz [--answers-csv FILE [--force] [--student NAME]]\n"
    "                [--pictures DIR [--scale N]] [--run-after K] LINES\n"
    "       bm-trace --grade FILE...\n"
    "       bm-trace --check-phrases FILE\n"
    "where LINES is [--] INPUT SEARCH, or --random [--seed N] [--cyrillic]";

// The cells of the table row whose first cell is step, cut at the columns where the header's
// titles begin (counted in characters, so a misaligned column shows up as a wrong cell).
QStringList tableRow(const QStringList &lines, const QString &step) {
    // Finds the header by the prefix "Step" plus two spaces. The summary line "Step presses: …"
    // has only one space after "Step", so it never passes for the header.
    qsizetype header = 0;
    while (header < lines.size() && !lines[header].startsWith("Step  ")) {
        ++header;
    }
    // Returns a list that cannot equal any expected cells, so QCOMPARE fails and prints something
    // readable instead of indexing past the end.
    if (header == lines.size()) {
        return {"no table"};
    }
    const QString &titles = lines[header];
    // Column c runs from starts[c] up to starts[c + 1], and the last column runs to the end of the
    // line. Step always begins at column 0. The other four columns begin where their titles begin
    // in the header, measured in QChars.
    QList<qsizetype> starts{0};
    for (const char *title : {"Drawn", "Comparison", "Result", "Table cell"}) {
        starts.append(titles.indexOf(QLatin1String(title)));
    }
    // Rows begin two lines below the header, skipping the line right under it. The first empty
    // line ends the table, so the summary after it is never read as rows.
    for (qsizetype i = header + 2; i < lines.size() && !lines[i].isEmpty(); ++i) {
        QStringList cells;
        for (qsizetype c = 0; c < starts.size(); ++c) {
            // For example, if "Drawn" begins at 6 and "Comparison" at 25, the Drawn cell is mid(6,
            // 19), trimmed of the padding spaces.
            const qsizetype end = c + 1 < starts.size() ? starts[c + 1] : lines[i].size();
            cells.append(lines[i].mid(starts[c], end - starts[c]).trimmed());
        }
        // The first row whose Step cell equals step wins. Only Drawn, Comparison and Result are
        // returned; the Step and Table cell columns are dropped.
        if (cells.first() == step) {
            return cells.mid(1, 3);
        }
    }
    return {"no row " + step};
}

// The value after "label: " in the summary.
QString summaryValue(const QStringList &lines, const QString &label) {
    // Looks for "label" followed by a colon and a space at the start of a line, and the first such
    // line wins. For "Comparisons" the cut is at 11 + 2 = 13, which leaves "15 (a pair …)" for the
    // worked example.
    for (const QString &line : lines) {
        if (line.startsWith(label + ": ")) {
            return line.mid(label.size() + 2);
        }
    }
    // Returns a readable text that never equals a real value, for the same reason as tableRow.
    return "no " + label;
}

// RFC 4180 records; every record must end with CR LF. Empty on a malformed text.
QList<QStringList> parseCsv(const QByteArray &utf8) {
    // A small state machine. field collects the current cell, record collects the cells of the
    // current row, and quoted is set between an opening quote and its closing quote. An empty text
    // yields an empty list, the same as a malformed one, so callers check for a non-empty result.
    const QString text = QString::fromUtf8(utf8);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                // A single quote closes the quoted part. Anything after it up to the next comma or
                // CR LF joins the same field.
                quoted = false;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == '\n') {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            ++i;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('"')) {
            return {}; // bare CR, LF or quote outside quotes
        } else {
            field += c;
        }
    }
    // The text must stop right after a CR LF. A pending field, pending cells or an open quote mean
    // the last record was never terminated.
    if (quoted || !field.isEmpty() || !record.isEmpty()) {
        return {}; // unterminated quote or a last record without CR LF
    }
    return records;
}

// The 15 column names expected as the first CSV record. csvRecords also requires every later
// record to have exactly this many cells.
const QStringList csvHeader{
    "step",       "shown_before", "drawn",           "input_pos",   "search_pos",
    "input_char", "search_char",  "equal",           "comparisons", "new_comparisons",
    "result",     "shift_after",  "cmp_index_after", "shown_after", "table_cell"};

} // namespace

// A Qt Test class. For each slot X, X_data adds named rows of columns, and QTest runs X once per
// row, fetching that row's values with QFETCH.
class TraceTest : public QObject {
    Q_OBJECT

private slots:
    void log_data();
    void log();
    void lineRulers_data();
    void lineRulers();
    void tableRows_data();
    void tableRows();
    void summary_data();
    void summary();
    void naiveWins_data();
    void naiveWins();
    void noEngineNames_data();
    void noEngineNames();
    void fitsTheWidth_data();
    void fitsTheWidth();
    void csvRecords_data();
    void csvRecords();
    void csvQuoting_data();
    void csvQuoting();
    void csvFormulas_data();
    void csvFormulas();
    void csvFormulaCells_data();
    void csvFormulaCells();
    void refusals_data();
    void refusals();
    void accepted_data();
    void accepted();
    void help_data();
    void help();
    void version_data();
    void version();
};

// Lists the lines --log writes: "step N", then the drawing commands of that press, and finally the
// outcome lines. In a DrawArrowPair, the first number is the input position and the second the
// search position. The input position equals the alignment plus the search position, so alignment
// 9 at search position 7 draws 16 7.
void TraceTest::log_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QStringList>("expected");

    // The three closing lines after the last press, or after "run", when the search ends found.
    // notFound holds the same three lines for a failed search.
    const QStringList found{"ShowReport Substring was found. Congratulations!",
                            "SetSearchEnabled 0", "ClearAllStrips"};
    const QStringList notFound{"ShowReport Substring not found. I present my condolences.",
                               "SetSearchEnabled 0", "ClearAllStrips"};

    // clang-format off
    QTest::newRow("worked example")
        << QByteArrayList{"--log", workedInput, workedSearch}
        << QStringList{
               "step 1", "ClearArrowStrips", "DrawArrowPair 7 7",
               "step 2", "ClearArrowStrips", "DrawArrowPair 14 7",
               "step 3", "ClearArrowStrips", "DrawArrowPair 16 7",
               "step 4", "DrawArrowPair 16 7", "DrawArrowPair 15 6",
               "step 5", "DrawArrowPair 15 6", "DrawArrowPair 14 5",
               "step 6", "DrawArrowPair 14 5", "DrawArrowPair 13 4",
               "step 7", "DrawArrowPair 13 4", "DrawArrowPair 12 3",
               "step 8", "DrawArrowPair 12 3",
               "step 9", "ClearArrowStrips", "DrawArrowPair 19 7",
               "step 10", "ClearArrowStrips", "DrawArrowPair 24 7",
               "step 11", "DrawArrowPair 24 7", "DrawArrowPair 23 6",
               "step 12", "DrawArrowPair 23 6", "DrawArrowPair 22 5",
               "step 13", "DrawArrowPair 22 5", "DrawArrowPair 21 4",
               "step 14", "DrawArrowPair 21 4", "DrawArrowPair 20 3",
               "step 15", "DrawArrowPair 20 3", "DrawArrowPair 19 2",
               "step 16", "DrawArrowPair 19 2", "DrawArrowPair 18 1",
               "step 17", "DrawArrowPair 18 1", "ClearArrowStrips"} + found;

    // xyzabc against abc: 'z' at (3, 3) is not in "abc", so the move is by 3. At alignment 3 the
    // presses compare (6, 3), then (5, 2), then (4, 1) from right to left.
    const QStringList xyzabcFirstThree{
        "step 1", "ClearArrowStrips", "DrawArrowPair 3 3",
        "step 2", "ClearArrowStrips", "DrawArrowPair 6 3",
        "step 3", "DrawArrowPair 6 3", "DrawArrowPair 5 2"};
    const QStringList xyzabcToTheEnd = xyzabcFirstThree + QStringList{
        "step 4", "DrawArrowPair 5 2", "DrawArrowPair 4 1",
        "step 5", "DrawArrowPair 4 1", "ClearArrowStrips"} + found;
    // clang-format on

    QTest::newRow("xyzabc, stepped to the end")
        << QByteArrayList{"--log", "xyzabc", "abc"} << xyzabcToTheEnd;
    // With K = 3, only the first three presses are logged. A single "run" line stands for the
    // remaining ones before the outcome.
    QTest::newRow("xyzabc, run after 3 steps")
        << QByteArrayList{"--log", "--run-after", "3", "xyzabc", "abc"}
        << xyzabcFirstThree + QStringList{"run"} + found;
    // Options spelled with a single dash are accepted like the double-dash forms, and give the
    // same log.
    QTest::newRow("one dash is as good as two")
        << QByteArrayList{"-log", "-run-after", "3", "xyzabc", "abc"}
        << xyzabcFirstThree + QStringList{"run"} + found;
    // The =value form may come before other options. A K larger than the number of presses never
    // triggers the run, so the log is the same as stepping to the end.
    QTest::newRow("run after more steps than the search takes")
        << QByteArrayList{"--run-after=10", "--log", "xyzabc", "abc"} << xyzabcToTheEnd;
    // With K = 0 nothing is stepped. Since m = 3 > n = 2, the run finds nothing and the log is
    // "run" followed by the not-found lines.
    QTest::newRow("run at once, m > n") << QByteArrayList{"--log", "--run-after", "0", "ab", "abc"}
                                        << QStringList{"run"} + notFound;
    // abc against abd mismatches 'c' against 'd' at (3, 3) and moves by 3. Step 2 then only clears
    // the arrows, because 3 + 3 = 6 > 3: the search line no longer fits.
    QTest::newRow("not found by a step")
        << QByteArrayList{"--log", "abc", "abd"}
        << QStringList{"step 1", "ClearArrowStrips", "DrawArrowPair 3 3", "step 2",
                       "ClearArrowStrips"} +
               notFound;
}

// A successful trace exits with 0, writes nothing to stderr, and its stdout lines must equal the
// expected list exactly.
void TraceTest::log() {
    QFETCH(QByteArrayList, args);
    QFETCH(QStringList, expected);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    QCOMPARE(t.err, QByteArray());
    QCOMPARE(linesOf(t.out), expected);
}

// Above each line the output shows a tens row, with blanks for columns 1–9, and a units row. In
// the worked example, column 16 reads "1" in the tens row and "6" in the units row.
void TraceTest::lineRulers_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("worked example: column 16 reads 1 over 6")
        << QByteArrayList{workedInput, workedSearch}
        << QStringList{"Input line (n = 24)",
                       "         111111111122222",
                       "123456789012345678901234",
                       workedInput,
                       "",
                       "Search line (m = 7)",
                       "1234567",
                       workedSearch,
                       ""};
    // n and the rulers count characters, not UTF-8 bytes: 16 Cyrillic letters and spaces give n =
    // 16 and 16 ruler columns.
    QTest::newRow("Cyrillic, one column per letter") << QByteArrayList{"серая кошка спит", "кошка"}
                                                     << QStringList{"Input line (n = 16)",
                                                                    "         1111111",
                                                                    "1234567890123456",
                                                                    "серая кошка спит",
                                                                    "",
                                                                    "Search line (m = 5)",
                                                                    "12345",
                                                                    "кошка",
                                                                    ""};
    // LF and tab are printed as the Unicode control pictures U+240A and U+2409, so each keeps a
    // single column under its ruler digit. With n = 5 and m = 1 there is no tens row.
    QTest::newRow("control characters keep their column")
        << QByteArrayList{"a\nb\tc", "\n"}
        << QStringList{"Input line (n = 5)",  "12345", "a\u240Ab\u2409c", "",
                       "Search line (m = 1)", "1",     "\u240A",          ""};
}

void TraceTest::lineRulers() {
    QFETCH(QByteArrayList, args);
    QFETCH(QStringList, expected);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    // Only the leading lines are compared. The table and the summary after them belong to the
    // other tests.
    QCOMPARE(linesOf(t.out).mid(0, expected.size()), expected);
}

void TraceTest::tableRows_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("cells"); // Drawn, Comparison, Result

    // Each row below names a step of a traced search and the three cells tableRow returns for it.
    const QByteArrayList worked{workedInput, workedSearch};
    // At alignment 0, input position 7 is 's' and search position 7 is 'e'. "example" has no 's',
    // so the move is by 7.
    QTest::newRow("worked 1: no s, jump past it")
        << worked << "1"
        << QStringList{"clear, (7, 7)", "'s' against 'e'",
                       "No 's' left of search position 7: move by 7, alignment 0 to 7"};
    // 'p' occurs at search position 5, so the move is 7 − 5 = 2, from alignment 7 to 9.
    QTest::newRow("worked 2: p at position 5")
        << worked << "2"
        << QStringList{"clear, (14, 7)", "'p' against 'e'",
                       "'p' at search position 5: move by 2, alignment 7 to 9"};
    QTest::newRow("worked 3: shows the first match")
        << worked << "3"
        << QStringList{"clear, (16, 7)", "'e' against 'e'",
                       "The first comparison of this alignment is shown"};
    // Step 4 compares (16, 7) again, then draws (15, 6) next to it. The Result names the pair that
    // comes next.
    QTest::newRow("worked 4: compares it again, moves left")
        << worked << "4"
        << QStringList{"(16, 7), (15, 6)", "'e' against 'e'",
                       "Next: input position 15 against search position 6"};
    // Alignment 9 at search position 3 is input position 12, 'i'. With no 'i' left of position 3,
    // the move is by 3, from alignment 9 to 12.
    QTest::newRow("worked 8: mismatch inside the alignment")
        << worked << "8"
        << QStringList{"(12, 3)", "'i' against 'a'",
                       "No 'i' left of search position 3: move by 3, alignment 9 to 12"};
    // 'x' is at search position 2, so the move is 7 − 2 = 5, from alignment 12 to 17.
    QTest::newRow("worked 9: x at position 2")
        << worked << "9"
        << QStringList{"clear, (19, 7)", "'x' against 'e'",
                       "'x' at search position 2: move by 5, alignment 12 to 17"};
    QTest::newRow("worked 17: found")
        << worked << "17"
        << QStringList{"(18, 1), then clear", "'e' against 'e' at search position 1",
                       "Found; display cleared"};
    // The run row has an em dash for Drawn. It counts the run's comparisons and says how many of
    // them repeat a pair already compared.
    QTest::newRow("run after 3 steps")
        << QByteArrayList{"--run-after", "3", "xyzabc", "abc"} << "run"
        << QStringList{"—", "3 comparisons (1 again)", "Found; display cleared"};
    // A run from the start sums the 15 comparisons of the worked example and lists every alignment
    // it moved to.
    QTest::newRow("run from the start, found")
        << QByteArrayList{"--run-after", "0", workedInput, workedSearch} << "run"
        << QStringList{"—", "15 comparisons",
                       "Moves to alignments 7, 9, 12, 17; found; display cleared"};
    // 'c' is not in "abd", so each mismatch moves by 3: to alignment 3, then to 6. At 6, 6 + 3 = 9
    // > 6. Two comparisons, with no repeat to report.
    QTest::newRow("run from the start, not found")
        << QByteArrayList{"--run-after", "0", "abcabc", "abd"} << "run"
        << QStringList{"—", "2 comparisons",
                       "Moves to alignments 3, 6; not found, the search line no longer fits: it "
                       "would end at position 9 of 6; display cleared"};
    // Step 1 handles alignment 0, so the run has one comparison and the singular "comparison". It
    // lists only the move to 6.
    QTest::newRow("run after one step, one move")
        << QByteArrayList{"--run-after", "1", "abcabc", "abd"} << "run"
        << QStringList{"—", "1 comparison",
                       "Moves to alignment 6; not found, the search line no longer fits: it "
                       "would end at position 9 of 6; display cleared"};
    // The final step compares nothing: Drawn is just "clear" and Comparison is an em dash. The
    // Result gives the end position as alignment 3 + m 3 = 6.
    QTest::newRow("not found by a step")
        << QByteArrayList{"abc", "abd"} << "2"
        << QStringList{"clear", "—",
                       "Not found, the search line no longer fits: it would end at position 6 "
                       "of 3; display cleared"};
    // When m > n at the start, step 1 already ends the search. The wording is "does not fit"
    // rather than "no longer fits".
    QTest::newRow("m > n") << QByteArrayList{"ab", "abc"} << "1"
                           << QStringList{"clear", "—",
                                          "Not found, the search line does not fit: it would "
                                          "end at position 3 of 2; display cleared"};
    // 'c' is compared with 'a', then 'b', then the space, each moving by 1. The space is shown
    // between apostrophes like any other character.
    QTest::newRow("a space is quoted")
        << QByteArrayList{"ab c", "c"} << "3"
        << QStringList{"clear, (3, 1)", "' ' against 'c'",
                       "No ' ' left of search position 1: move by 1, alignment 2 to 3"};
    // ',' is the rightmost of its kind in "d,e" at search position 2, left of position 3, so the
    // move is 3 − 2 = 1.
    QTest::newRow("a comma is quoted like any other character")
        << QByteArrayList{"ab,cd,e", "d,e"} << "1"
        << QStringList{"clear, (3, 3)", "',' against 'e'",
                       "',' at search position 2: move by 1, alignment 0 to 1"};
    // An apostrophe is not escaped. It appears between apostrophes as three in a row.
    QTest::newRow("the quotation mark itself")
        << QByteArrayList{"a'b", "b"} << "2"
        << QStringList{"clear, (2, 1)", "''' against 'b'",
                       "No ''' left of search position 1: move by 1, alignment 1 to 2"};
    // A control character in a comparison is named by its code point rather than quoted.
    QTest::newRow("a control character is named")
        << QByteArrayList{"a\nb", "\n"} << "2"
        << QStringList{"clear, (2, 1)", "U+000A against U+000A",
                       "The first comparison of this alignment is shown"};
    // At alignment 5, 'к' at input position 10 mismatches 'а'. The nearest 'к' left of search
    // position 5 is the one at 4, not the one at 1, so the move is 1.
    QTest::newRow("Cyrillic, aligned by characters")
        << QByteArrayList{"серая кошка спит", "кошка"} << "2"
        << QStringList{"clear, (10, 5)", "'к' against 'а'",
                       "'к' at search position 4: move by 1, alignment 5 to 6"};
    // The found row reports the search position, 1, where the last equal pair was compared.
    QTest::newRow("Cyrillic, found")
        << QByteArrayList{"серая кошка спит", "кошка"} << "8"
        << QStringList{"(7, 1), then clear", "'к' against 'к' at search position 1",
                       "Found; display cleared"};
}

void TraceTest::tableRows() {
    QFETCH(QByteArrayList, args);
    QFETCH(QString, step);
    QFETCH(QStringList, cells);

    // Besides exit status 0 and an empty stderr, the three cells of the chosen step must match.
    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    QCOMPARE(t.err, QByteArray());
    QCOMPARE(tableRow(linesOf(t.out), step), cells);
}

void TraceTest::summary_data() {
    QTest::addColumn<QByteArrayList>("args");
    // isFound selects the Outcome text. The other columns are the exact summary values;
    // comparisons and naive are turned into text by summary.
    QTest::addColumn<bool>("isFound");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("comparisons");
    QTest::addColumn<QString>("alignments");
    QTest::addColumn<QString>("neverExamined");
    QTest::addColumn<int>("naive");

    // Naive counts by hand, e.g. the worked example: one comparison at each of the 17
    // alignments 0 to 16, one more at alignments 1, 3 and 15 (an e matches, then x does not),
    // and 7 at alignment 17: 17 + 3 + 7 = 27.
    QTest::newRow("worked example")
        << QByteArrayList{workedInput, workedSearch} << true << "17" << 15 << "0, 7, 9, 12, 17"
        << "11 of 24" << 27;
    // Running at once changes only the press count, which becomes "0, then one full run". All the
    // counts match the stepped search.
    QTest::newRow("worked example, run at once: same comparisons")
        << QByteArrayList{"--run-after", "0", workedInput, workedSearch} << true
        << "0, then one full run" << 15 << "0, 7, 9, 12, 17"
        << "11 of 24" << 27;
    // The alignments 0 and 3 leave input positions 1 and 2 unexamined. The naive count is one
    // comparison each at alignments 0, 1 and 2, plus 3 at alignment 3: 6.
    QTest::newRow("xyzabc") << QByteArrayList{"xyzabc", "abc"} << true << "5" << 4 << "0, 3"
                            << "2 of 6" << 6;
    // The run compares (6, 3) again: it still counts once.
    QTest::newRow("xyzabc, run after 3 steps")
        << QByteArrayList{"--run-after", "3", "xyzabc", "abc"} << true << "3, then one full run"
        << 4 << "0, 3"
        << "2 of 6" << 6;
    // Each mismatch of 'a' against 'b' finds an 'a' at search position 2, so the move is 1. Naive:
    // 3 comparisons at each of alignments 0 to 3 gives 12.
    QTest::newRow("repeated letters: shifts by 1")
        << QByteArrayList{"aaaaab", "aab"} << true << "7" << 6 << "0, 1, 2, 3"
        << "2 of 6" << 12;
    // Only input positions 3 and 6 are examined. Naive: 3 + 1 + 1 + 3 = 8, because alignment 3
    // matches "ab" before 'c' fails against 'd'.
    QTest::newRow("not found, no full match for the naive search")
        << QByteArrayList{"abcabc", "abd"} << false << "3" << 2
        << "0, 3; at alignment 6 the search line no longer fits: it would end at position 9 of 6"
        << "4 of 6" << 8;
    // When m > n, the alignments text is "none" with a reason. Every input cell counts as
    // unexamined, and the naive count is 0 too.
    QTest::newRow("m > n: nothing compared") << QByteArrayList{"ab", "abc"} << false << "1" << 0
                                             << "none; the search line is longer than the input "
                                                "line"
                                             << "2 of 2" << 0;
    // One comparison: singular.
    QTest::newRow("a in a") << QByteArrayList{"a", "a"} << true << "2" << 1 << "0"
                            << "0 of 1" << 1;
    // Seven comparisons: one each at alignments 0 and 5, and five for "кошка" at 6.
    QTest::newRow("Cyrillic") << QByteArrayList{"серая кошка спит", "кошка"} << true << "8" << 7
                              << "0, 5, 6"
                              << "10 of 16" << 11;
}

void TraceTest::summary() {
    QFETCH(QByteArrayList, args);
    QFETCH(bool, isFound);
    QFETCH(QString, presses);
    QFETCH(int, comparisons);
    QFETCH(QString, alignments);
    QFETCH(QString, neverExamined);
    QFETCH(int, naive);

    // The naive summary line's tail depends on the sign of naive − comparisons. Worked example: 27
    // − 15 gives ", 12 more than Boyer-Moore". Equal counts give ", as many as Boyer-Moore".
    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    const QStringList lines = linesOf(t.out);
    QCOMPARE(summaryValue(lines, "Outcome"),
             isFound ? QString("Substring was found. Congratulations!")
                     : QString("Substring not found. I present my condolences."));
    QCOMPARE(summaryValue(lines, "Step presses"), presses);
    QCOMPARE(summaryValue(lines, "Comparisons"),
             QString::number(comparisons) + " (a pair of positions compared again counts once)");
    QCOMPARE(summaryValue(lines, "Alignments tried"), alignments);
    QCOMPARE(summaryValue(lines, "Input cells never examined"), neverExamined);
    const QString against =
        naive > comparisons   ? QString(", %1 more than Boyer-Moore").arg(naive - comparisons)
        : naive < comparisons ? QString(", %1 fewer than Boyer-Moore").arg(comparisons - naive)
                              : QString(", as many as Boyer-Moore");
    QCOMPARE(summaryValue(lines, "Naive left-to-right search"),
             QString::number(naive) + (naive == 1 ? " comparison" : " comparisons") + against);
}

void TraceTest::naiveWins_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QString>("naive");
    QTest::addColumn<QString>("why"); // the paragraph after it, its lines joined; empty: none

    // The sentence that ends every explanation. The part before it differs with the reason the
    // moves were small.
    const QString gainsNothing =
        ". There the bad-character rule gains nothing, and comparing from the right end, "
        "Boyer-Moore compares the characters right of each mismatch first, which the naive "
        "search, from the left, may never need.";
    // Every alignment matches 6 a's from the right before the b at position 1 mismatches; the
    // naive search mismatches at once. The last move, by 6, takes the search line past the end.
    QTest::newRow("a 54 times, then b; baaaaaa")
        << QByteArrayList{QByteArray(54, 'a') + "b", "baaaaaa"}
        << "49 comparisons, 288 fewer than Boyer-Moore"
        << "The naive search wins here: 48 of 49 moves were by 1, no further than the naive "
           "search moves, because the mismatch came at search position 1, with nothing left of "
           "it" +
               gainsNothing;
    QTest::newRow("the mismatching character just left of j")
        << QByteArrayList{"baaaaaaaaa", "abaa"} << "13 comparisons, 8 fewer than Boyer-Moore"
        << "The naive search wins here: 7 of 7 moves were by 1, no further than the naive search "
           "moves, because the mismatching character occurred just left of j in the search "
           "line" +
               gainsNothing;
    // When Boyer-Moore needs fewer comparisons, no paragraph follows the naive line, so why is
    // empty.
    QTest::newRow("Boyer-Moore wins: nothing to explain")
        << QByteArrayList{workedInput, workedSearch} << "27 comparisons, 12 more than Boyer-Moore"
        << QString();
    QTest::newRow("Boyer-Moore wins by 2")
        << QByteArrayList{"xyzabc", "abc"} << "6 comparisons, 2 more than Boyer-Moore" << QString();
    QTest::newRow("one each") << QByteArrayList{"a", "a"} << "1 comparison, as many as Boyer-Moore"
                              << QString();
}

// When the naive search needs fewer comparisons, the summary says why, in lines that fit 80
// columns even in a file.
void TraceTest::naiveWins() {
    // Everything after the naive line, joined with single spaces, must equal why. The paragraph
    // therefore has to end the output, and wrapping changes only where the spaces fall.
    QFETCH(QByteArrayList, args);
    QFETCH(QString, naive);
    QFETCH(QString, why);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    const QStringList lines = linesOf(t.out);
    QCOMPARE(summaryValue(lines, "Naive left-to-right search"), naive);
    const qsizetype at = lines.indexOf("Naive left-to-right search: " + naive);
    const QStringList after = lines.mid(at + 1);
    QCOMPARE(after.join(u' '), why);
    // Each line of the explanation must fit 80 columns, even though the trace is written without a
    // terminal width.
    for (const QString &line : after) {
        QVERIFY2(line.size() <= 80, qPrintable(line));
    }
}

void TraceTest::noEngineNames_data() {
    QTest::addColumn<QByteArrayList>("args");

    // Each row covers a different path through the default output: stepping, a run, not found, m >
    // n, and the naive-wins paragraph.
    QTest::newRow("worked example") << QByteArrayList{workedInput, workedSearch};
    QTest::newRow("with a run") << QByteArrayList{"--run-after", "2", workedInput, workedSearch};
    QTest::newRow("not found") << QByteArrayList{"abcabc", "abd"};
    QTest::newRow("m > n") << QByteArrayList{"ab", "abc"};
    QTest::newRow("the naive search winning")
        << QByteArrayList{QByteArray(54, 'a') + "b", "baaaaaa"};
}

// The default output, as a student reads it, never names the engine's fields or operations.
void TraceTest::noEngineNames() {
    QFETCH(QByteArrayList, args);

    // The names are searched in the raw stdout bytes. The CSV output does use names such as
    // SearchLine, Shift and "→" in its result cells, so this check covers only the default output.
    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    for (const char *name :
         {"Shift", "shift", "CmpIndex", "Shown", "SearchLine", "InputLine", "reset", "→"}) {
        QVERIFY2(!t.out.contains(name), name);
    }
}

// The table of presses as rows of cells, cut at the columns where the header's titles begin; a
// line with an empty Step cell continues the row above, its cells joined on with a space.
QList<QStringList> pressRows(const QStringList &lines) {
    // Unlike tableRow, this returns every row with all five cells. Lines whose Step cell is empty
    // are folded into the row above, so a table wrapped for a terminal compares equal to the
    // unwrapped one.
    qsizetype header = 0;
    while (header < lines.size() && !lines[header].startsWith("Step  ")) {
        ++header;
    }
    QList<QStringList> rows;
    if (header == lines.size()) {
        return rows;
    }
    QList<qsizetype> starts{0};
    for (const char *title : {"Drawn", "Comparison", "Result", "Table cell"}) {
        starts.append(lines[header].indexOf(QLatin1String(title)));
    }
    // Same bounds as tableRow: rows start two lines under the header and end at the first empty
    // line.
    for (qsizetype i = header + 2; i < lines.size() && !lines[i].isEmpty(); ++i) {
        QStringList cells;
        for (qsizetype c = 0; c < starts.size(); ++c) {
            const qsizetype end = c + 1 < starts.size() ? starts[c + 1] : lines[i].size();
            cells.append(lines[i].mid(starts[c], end - starts[c]).trimmed());
        }
        // A line with a Step number starts a new row. The first line always does, so rows.last()
        // below always exists.
        if (!cells.first().isEmpty() || rows.isEmpty()) {
            rows.append(cells);
            continue;
        }
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (!cells[c].isEmpty()) {
                // Continuation text is appended after a single space, which undoes a wrap at a
                // space. For example, "move by 7," and "alignment 0 to 7" become one Result cell
                // again.
                rows.last()[c] += (rows.last()[c].isEmpty() ? "" : " ") + cells[c];
            }
        }
    }
    return rows;
}

void TraceTest::fitsTheWidth_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<int>("width");

    const QByteArrayList worked{workedInput, workedSearch};
    // The worked example is checked at three widths: narrow, the classic 80, and wide.
    for (const int width : {60, 80, 120}) {
        QTest::addRow("worked example, %d columns", width) << worked << width;
    }
    QTest::newRow("not found, a run") << QByteArrayList{"--run-after", "1", "abcabc", "abd"} << 80;
    QTest::newRow("Cyrillic") << QByteArrayList{"серая кошка спит", "кошка"} << 80;
    QTest::newRow("longest lines, the naive search winning")
        << QByteArrayList{QByteArray(54, 'a') + "b", "baaaaaa"} << 80;
    // Wider than the table: nothing wraps.
    QTest::newRow("a wide terminal") << worked << 250;
}

// On a terminal of the given width every line fits, and the table of presses holds the same
// cells as the one written whole for a file, wrapped at spaces.
void TraceTest::fitsTheWidth() {
    QFETCH(QByteArrayList, args);
    QFETCH(int, width);

    // trace(args) gives the output written whole, with no width. The third argument passes a
    // terminal width to the second run.
    const Traced whole = trace(args);
    const Traced fitted = trace(args, {}, width);
    QCOMPARE(fitted.status, 0);
    const QStringList lines = linesOf(fitted.out);
    for (const QString &line : lines) {
        QVERIFY2(line.size() <= width, qPrintable(line));
    }
    const QList<QStringList> rows = pressRows(lines);
    // Requiring a table here keeps the comparison from passing on two empty lists.
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows, pressRows(linesOf(whole.out)));
    // The summary says the same, its long lines wrapped at spaces.
    const auto summaryWords = [](const QStringList &all) {
        // QStringList::indexOf with a regular expression needs the whole line to match, so this
        // finds the first line starting with "Outcome: ". All lines from there are joined so that
        // the wrap points do not matter.
        const qsizetype outcome = all.indexOf(QRegularExpression("Outcome: .*"));
        return outcome < 0 ? QString("no summary") : all.mid(outcome).join(u' ');
    };
    QCOMPARE(summaryWords(lines), summaryWords(linesOf(whole.out)));
    // At 200 columns and more nothing should wrap, so the whole output must be the same byte for
    // byte.
    if (width >= 200) {
        QCOMPARE(fitted.out, whole.out);
    } else {
        // A file gets each row on one line, wider than this terminal.
        bool wider = false;
        for (const QString &line : linesOf(whole.out)) {
            wider = wider || line.size() > width;
        }
        QVERIFY(wider);
    }
}

void TraceTest::csvRecords_data() {
    QTest::addColumn<QByteArrayList>("args");
    // rows counts data records without the header. lastRow is the expected final record, cell by
    // cell, in csvHeader order.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("lastRow");

    // One record per press, 17 in all. The last has comparisons 1 and new_comparisons 1, ends with
    // shift_after 0, cmp_index_after 0 and shown_after false, and has an empty table_cell.
    QTest::newRow("worked example: a row per press")
        << QByteArrayList{"--csv", workedInput, workedSearch} << 17
        << QStringList{"17", "true", "(18, 1), then clear",  "18", "1", "e",     "e", "true",
                       "1",  "1",    "found message, reset", "0",  "0", "false", ""};
    // Three presses plus one run record. Its comparisons 3 and new_comparisons 2 agree with the
    // table's "3 comparisons (1 again)".
    QTest::newRow("a run adds one row")
        << QByteArrayList{"--csv", "--run-after", "3", "xyzabc", "abc"} << 4
        << QStringList{"run", "true", "",      "", "", "", "", "", "3", "2", "found message, reset",
                       "0",   "0",    "false", ""};
    // The final press compares nothing, so the position, character and equal cells are empty and
    // both counts are 0. The result cell gives Shift + m = 6 > n = 3.
    QTest::newRow("not found: nothing compared by the last step")
        << QByteArrayList{"--csv", "abc", "abd"} << 2
        << QStringList{"2",
                       "false",
                       "clear",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "0",
                       "0",
                       "not found: SearchLine no longer fits (Shift + m = 6 > n = 3), reset",
                       "0",
                       "0",
                       "false",
                       ""};
}

void TraceTest::csvRecords() {
    QFETCH(QByteArrayList, args);
    QFETCH(int, rows);
    QFETCH(QStringList, lastRow);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    // An empty result means either no output or text that breaks the CR LF and quoting rules.
    // Either way the output is printed as the failure message.
    const QList<QStringList> records = parseCsv(t.out);
    QVERIFY2(!records.isEmpty(), t.out.constData());
    QCOMPARE(records.first(), csvHeader);
    // Besides the header, the record count must be presses plus runs, and every record must have
    // exactly 15 cells.
    QCOMPARE(records.size(), rows + 1);
    for (const QStringList &r : records) {
        QCOMPARE(r.size(), csvHeader.size());
    }
    QCOMPARE(records.last(), lastRow);
}

void TraceTest::csvQuoting_data() {
    QTest::addColumn<QByteArrayList>("args");
    // row2 is records[2], the second press, since records[0] is the header. raw is a byte sequence
    // that must appear in stdout exactly as written.
    QTest::addColumn<QStringList>("row2");
    QTest::addColumn<QByteArray>("raw");

    // Cells holding a comma are quoted: the Drawn text "clear, (2, 1)" and the compared characters
    // themselves.
    QTest::newRow("comma") << QByteArrayList{"--csv", "a,b", ","}
                           << QStringList{"2", "false",     "clear, (2, 1)",
                                          "2", "1",         ",",
                                          ",", "true",      "1",
                                          "1", "Shown set", "1",
                                          "1", "true",      ""}
                           << QByteArray("\r\n2,false,\"clear, (2, 1)\",2,1,\",\",\",\",true,1,1,"
                                         "Shown set,1,1,true,\r\n");
    // A quote inside a cell is doubled and the cell is quoted, so a cell of one quote is written
    // as four quote characters.
    QTest::newRow("quote") << QByteArrayList{"--csv", "a\"b", "\""}
                           << QStringList{"2",  "false",     "clear, (2, 1)",
                                          "2",  "1",         "\"",
                                          "\"", "true",      "1",
                                          "1",  "Shown set", "1",
                                          "1",  "true",      ""}
                           << QByteArray(",2,1,\"\"\"\",\"\"\"\",true,");
    // A line feed is written raw inside quotes, not as a control picture, and parses back to the
    // same character.
    QTest::newRow("line feed") << QByteArrayList{"--csv", "a\nb", "\n"}
                               << QStringList{"2",  "false",     "clear, (2, 1)",
                                              "2",  "1",         "\n",
                                              "\n", "true",      "1",
                                              "1",  "Shown set", "1",
                                              "1",  "true",      ""}
                               << QByteArray(",2,1,\"\n\",\"\n\",true,");
    // A cell that begins with CR is also one a spreadsheet would cut: guarded (csvFormulas).
    QTest::newRow("carriage return")
        << QByteArrayList{"--csv", "a\rb", "\r"}
        << QStringList{"2", "false", "clear, (2, 1)", "2", "1", "'\r",  "'\r", "true",
                       "1", "1",     "Shown set",     "1", "1", "true", ""}
        << QByteArray(",2,1,\"'\r\",\"'\r\",true,");
    // Cyrillic goes out as plain UTF-8 bytes, without quotes, since nothing in those cells needs
    // them.
    QTest::newRow("Cyrillic in UTF-8") << QByteArrayList{"--csv", "серая кошка спит", "кошка"}
                                       << QStringList{"2",
                                                      "false",
                                                      "clear, (10, 5)",
                                                      "10",
                                                      "5",
                                                      "к",
                                                      "а",
                                                      "false",
                                                      "1",
                                                      "1",
                                                      "к at position 4: Shift 5 → 6",
                                                      "6",
                                                      "5",
                                                      "false",
                                                      "table row к, column 5: shift 1"}
                                       << QByteArray(",10,5,к,а,false,");
}

void TraceTest::csvQuoting() {
    QFETCH(QByteArrayList, args);
    QFETCH(QStringList, row2);
    QFETCH(QByteArray, raw);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    // The raw bytes are checked as well as the parsed cells, because parsing alone would also
    // accept other quoting choices, such as quoting every field.
    QVERIFY2(t.out.contains(raw), t.out.constData());
    const QList<QStringList> records = parseCsv(t.out);
    QVERIFY2(records.size() > 2, t.out.constData());
    QCOMPARE(records[2], row2);
}

void TraceTest::csvFormulas_data() {
    QTest::addColumn<QByteArrayList>("args");
    // Each row's SEARCH includes the risky character, so some comparison puts it into an
    // input_char or search_char cell.
    QTest::addColumn<QString>("first"); // the character that would begin a formula

    QTest::newRow("=HYPERLINK") << QByteArrayList{"--csv", "=HYPERLINK(\"x\")", "=H"} << "=";
    QTest::newRow("+1+1") << QByteArrayList{"--csv", "+1+1", "+1"} << "+";
    QTest::newRow("@SUM") << QByteArrayList{"--csv", "@SUM(1)", "@S"} << "@";
    // "--" ends the options, so the lines "-2+3" and "-2" are not taken as options.
    QTest::newRow("-2+3") << QByteArrayList{"--csv", "--", "-2+3", "-2"} << "-";
    QTest::newRow("tab") << QByteArrayList{"--csv", "a\tb", "\t"} << "\t";
}

// Each compared character that would make a spreadsheet formula is written as text: quoted,
// after an apostrophe. No cell anywhere begins with such a character.
void TraceTest::csvFormulas() {
    QFETCH(QByteArrayList, args);
    QFETCH(QString, first);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    // The exact bytes are a comma, a quote, an apostrophe, the character, a quote and a comma: a
    // whole cell holding just the guarded character.
    QVERIFY2(t.out.contains(",\"'" + first.toUtf8() + "\","), t.out.constData());
    const QList<QStringList> records = parseCsv(t.out);
    QVERIFY2(records.size() > 1, t.out.constData());
    // Every parsed cell, in every record including the header, must not begin with =, +, -, @, tab
    // or CR.
    for (const QStringList &record : records) {
        for (const QString &cell : record) {
            QVERIFY2(cell.isEmpty() || !QStringLiteral("=+-@\t\r").contains(cell.front()),
                     qPrintable(record.join(QLatin1Char('|'))));
        }
    }
}

void TraceTest::csvFormulaCells_data() {
    // text is the raw cell content and field is what csvField must write for it.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("field");

    // A leading =, +, -, @, tab or CR gets an apostrophe in front, and the cell is quoted.
    QTest::newRow("=") << QByteArray("=1+1") << QByteArray("\"'=1+1\"");
    QTest::newRow("+") << QByteArray("+1") << QByteArray("\"'+1\"");
    QTest::newRow("-") << QByteArray("-1") << QByteArray("\"'-1\"");
    QTest::newRow("@") << QByteArray("@A1") << QByteArray("\"'@A1\"");
    QTest::newRow("tab") << QByteArray("\tx") << QByteArray("\"'\tx\"");
    QTest::newRow("CR") << QByteArray("\rx") << QByteArray("\"'\rx\"");
    // The apostrophe is added first, then inner quotes are doubled and the whole cell is quoted.
    QTest::newRow("with a quote") << QByteArray("=\"x\"") << QByteArray("\"'=\"\"x\"\"\"");
    // The guard looks only at the first character, so an '=' later in a cell, or a leading
    // apostrophe, leaves the text unchanged and unquoted.
    QTest::newRow("later in the cell: as it is") << QByteArray("a=1") << QByteArray("a=1");
    QTest::newRow("an apostrophe: as it is") << QByteArray("'x") << QByteArray("'x");
}

// The same rule for every cell of the answers file, whatever a question or answer holds.
void TraceTest::csvFormulaCells() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, field);

    // csvField is checked directly, then through answersCsv, which writes a whole answers file.
    QCOMPARE(QByteArray::fromStdString(csvField(text.toStdString())), field);
    QuizAnswer answer;
    // Question, answer and expected all hold the same text, so the written field must appear at
    // least three times, each time after a comma.
    answer.question = answer.answer = answer.expected = text.toStdString();
    AnswersFile file;
    file.answers = {answer};
    const QByteArray answers = QByteArray::fromStdString(answersCsv(file));
    QVERIFY2(answers.count("," + field) >= 3, answers.constData());
    // Only guarded fields are parsed and scanned cell by cell.
    if (field.startsWith("\"'")) {
        for (const QStringList &record : parseCsv(answers)) {
            for (const QString &cell : record) {
                QVERIFY2(cell.isEmpty() || !QStringLiteral("=+-@\t\r").contains(cell.front()),
                         answers.constData());
            }
        }
    }
}

void TraceTest::refusals_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("isUsageError");

    // x56 and ya56 are one character over the INPUT limit, which accepts 55. ya56 is 56 Cyrillic
    // letters, 112 bytes in UTF-8, so the limit is counted in characters.
    const QByteArray x56(56, 'x');
    QByteArray ya56;
    for (int i = 0; i < 56; ++i) {
        ya56 += "я";
    }

    // Refusals of characters without a Windows-1251 byte give the 1-based character number, the
    // code point, and the character between curly quotes.
    QTest::newRow("INPUT: no Windows-1251 byte")
        << QByteArrayList{"ab✓", "a"}
        << QByteArray("INPUT: character 3, U+2713 “✓”, has no Windows-1251 byte") << false;
    // 😀 lies beyond the BMP yet counts as one character, the 4th, not as two UTF-16 units.
    QTest::newRow("SEARCH: counted in characters, beyond the BMP")
        << QByteArrayList{"кошка", "кот😀"}
        << QByteArray("SEARCH: character 4, U+1F600 “😀”, has no Windows-1251 byte") << false;
    // A byte-order mark is a character without a Windows-1251 byte, counted where it stands.
    QTest::newRow("leading byte-order mark")
        << QByteArrayList{"\ufeffabc", "a"}
        << QByteArray("INPUT: character 1, U+FEFF, has no Windows-1251 byte") << false;
    QTest::newRow("byte-order mark alone")
        << QByteArrayList{"\ufeff", "a"}
        << QByteArray("INPUT: character 1, U+FEFF, has no Windows-1251 byte") << false;
    QTest::newRow("two byte-order marks: the first is refused")
        << QByteArrayList{"\ufeff\ufeff", "a"}
        << QByteArray("INPUT: character 1, U+FEFF, has no Windows-1251 byte") << false;
    QTest::newRow("byte-order mark before another refused character")
        << QByteArrayList{"\ufeff✓", "a"}
        << QByteArray("INPUT: character 1, U+FEFF, has no Windows-1251 byte") << false;
    QTest::newRow("byte-order mark second")
        << QByteArrayList{"a\ufeff", "a"}
        << QByteArray("INPUT: character 2, U+FEFF, has no Windows-1251 byte") << false;
    QTest::newRow("SEARCH: leading byte-order mark")
        << QByteArrayList{"abc", "\ufeffa"}
        << QByteArray("SEARCH: character 1, U+FEFF, has no Windows-1251 byte") << false;
    // A combining mark is shown on a dotted circle, not on the quotation mark.
    QTest::newRow("combining acute")
        << QByteArrayList{"e\u0301", "e"}
        << QByteArray("INPUT: character 2, U+0301 “◌\u0301”, has no Windows-1251 byte") << false;
    // Invalid UTF-8 is reported by 1-based byte offset: 'a' and 'b' take bytes 1 and 2, so 0xFF is
    // byte 3.
    QTest::newRow("stray byte") << QByteArrayList{"ab\xff", "a"}
                                << QByteArray("INPUT: invalid UTF-8 at byte 3") << false;
    QTest::newRow("overlong form") << QByteArrayList{"a", "\xc0\xaf"}
                                   << QByteArray("SEARCH: invalid UTF-8 at byte 1") << false;
    // An encoded surrogate is refused at its lead byte 2, after the single byte of 'a'.
    QTest::newRow("encoded surrogate") << QByteArrayList{"a\xed\xa0\x80", "a"}
                                       << QByteArray("INPUT: invalid UTF-8 at byte 2") << false;
    // 'к' takes bytes 1 and 2, so the cut-off lead byte 0xD0 is byte 3.
    QTest::newRow("cut-off sequence")
        << QByteArrayList{"к\xd0", "a"} << QByteArray("INPUT: invalid UTF-8 at byte 3") << false;
    // INPUT is validated before SEARCH, so only INPUT's error shows even though "✓" would also be
    // refused.
    QTest::newRow("INPUT checked before SEARCH")
        << QByteArrayList{"\xff", "✓"} << QByteArray("INPUT: invalid UTF-8 at byte 1") << false;
    QTest::newRow("empty INPUT") << QByteArrayList{"", "a"} << QByteArray("Empty substring!")
                                 << false;
    QTest::newRow("empty SEARCH") << QByteArrayList{"abc", ""} << QByteArray("Empty substring!")
                                  << false;
    // Emptiness is checked before length, so an 8-character SEARCH does not bring up the too-long
    // message.
    QTest::newRow("both empty, before any length test")
        << QByteArrayList{"", "abcdefgh"} << QByteArray("Empty substring!") << false;
    // The too-long message repeats the refused line after the text "\n\r", with the characters as
    // UTF-8.
    QTest::newRow("INPUT of 56") << QByteArrayList{x56, "a"} << "Too long substring!\n\r" + x56
                                 << false;
    QTest::newRow("INPUT of 56 Cyrillic, back in UTF-8")
        << QByteArrayList{ya56, "я"} << "Too long substring!\n\r" + ya56 << false;
    QTest::newRow("INPUT of 56 and SEARCH of 8: only INPUT's message")
        << QByteArrayList{x56, "abcdefgh"} << "Too long substring!\n\r" + x56 << false;
    // SEARCH has its own limit and message: 8 characters are refused, 7 accepted.
    QTest::newRow("SEARCH of 8") << QByteArrayList{"abc", "abcdefgh"}
                                 << QByteArray("Too long string!\n\rabcdefgh") << false;

    // From here on the rows are usage errors. Each expects the usage text and the --help hint
    // after the message, and the option is named without its dashes.
    QTest::newRow("unknown option")
        << QByteArrayList{"--bogus", "a", "b"} << QByteArray("Unknown option 'bogus'.") << true;
    // Options may follow a line, so "-x" after "a" is still read as an option.
    QTest::newRow("unknown short option")
        << QByteArrayList{"a", "-x", "b"} << QByteArray("Unknown option 'x'.") << true;
    QTest::newRow("a single dash names one option")
        << QByteArrayList{"-bogus", "a", "b"} << QByteArray("Unknown option 'bogus'.") << true;
    QTest::newRow("unknown option with a value")
        << QByteArrayList{"--bogus=1", "a", "b"} << QByteArray("Unknown option 'bogus'.") << true;
    // An option name that is not valid UTF-8 is given back byte for byte.
    QTest::newRow("an option's name is not UTF-8, and comes back as given")
        << QByteArrayList{"--b\xffx", "a", "b"} << QByteArray("Unknown option 'b\xffx'.") << true;
    QTest::newRow("a value for an option that takes none")
        << QByteArrayList{"--log=1", "a", "b"} << QByteArray("Unexpected value after '--log'.")
        << true;
    QTest::newRow("--log with --csv")
        << QByteArrayList{"--log", "--csv", "a", "b"}
        << QByteArray("--log and --csv cannot be used together") << true;
    QTest::newRow("no arguments") << QByteArrayList{} << QByteArray("missing INPUT and SEARCH")
                                  << true;
    QTest::newRow("missing SEARCH")
        << QByteArrayList{"--log", "abc"} << QByteArray("missing SEARCH") << true;
    QTest::newRow("extra argument")
        << QByteArrayList{"a", "b", "c"} << QByteArray("unexpected argument 'c'") << true;
    QTest::newRow("K missing") << QByteArrayList{"a", "b", "--run-after"}
                               << QByteArray("Missing value after '--run-after'.") << true;
    // K must be plain decimal digits: a letter, a leading sign, a trailing letter or an empty
    // value are all refused.
    QTest::newRow("K not a number")
        << QByteArrayList{"--run-after", "x", "a", "b"}
        << QByteArray("--run-after: 'x' is not a non-negative integer") << true;
    QTest::newRow("K negative") << QByteArrayList{"--run-after", "-1", "a", "b"}
                                << QByteArray("--run-after: '-1' is not a non-negative integer")
                                << true;
    QTest::newRow("K with a tail")
        << QByteArrayList{"--run-after=3x", "a", "b"}
        << QByteArray("--run-after: '3x' is not a non-negative integer") << true;
    QTest::newRow("K with a sign")
        << QByteArrayList{"--run-after=+3", "a", "b"}
        << QByteArray("--run-after: '+3' is not a non-negative integer") << true;
    QTest::newRow("K empty") << QByteArrayList{"--run-after=", "a", "b"}
                             << QByteArray("--run-after: '' is not a non-negative integer") << true;
    // An option given twice is refused even when the two spellings differ.
    QTest::newRow("K twice") << QByteArrayList{"--run-after", "1", "--run-after=2", "a", "b"}
                             << QByteArray("--run-after given more than once") << true;

    QTest::newRow("--quiz with --log") << QByteArrayList{"--quiz", "--log", "a", "b"}
                                       << QByteArray("--quiz cannot be used with --log") << true;
    // Whatever the order on the command line, the message names --quiz first.
    QTest::newRow("--csv with --quiz") << QByteArrayList{"--csv", "--quiz", "a", "b"}
                                       << QByteArray("--quiz cannot be used with --csv") << true;
    QTest::newRow("--quiz with --latex")
        << QByteArrayList{"--quiz", "--latex", "a", "b"}
        << QByteArray("--quiz cannot be used with --latex") << true;
    QTest::newRow("--quiz with --latex-document")
        << QByteArrayList{"--latex-document", "--quiz", "a", "b"}
        << QByteArray("--quiz cannot be used with --latex-document") << true;
    QTest::newRow("--worksheet without --latex-document")
        << QByteArrayList{"--worksheet", "--latex", "a", "b"}
        << QByteArray("--worksheet needs --latex-document") << true;
    QTest::newRow("--latex with --log")
        << QByteArrayList{"--latex", "--log", "a", "b"}
        << QByteArray("--latex and --log cannot be used together") << true;
    QTest::newRow("--answers-csv without --quiz")
        << QByteArrayList{"--answers-csv", "x.csv", "a", "b"}
        << QByteArray("--answers-csv needs --quiz") << true;
    QTest::newRow("--answers-csv twice")
        << QByteArrayList{"--quiz", "--answers-csv", "x.csv", "--answers-csv=y.csv", "a", "b"}
        << QByteArray("--answers-csv given more than once") << true;
    QTest::newRow("--answers-csv without FILE")
        << QByteArrayList{"a", "b", "--answers-csv"}
        << QByteArray("Missing value after '--answers-csv'.") << true;
    QTest::newRow("--force without --answers-csv")
        << QByteArrayList{"--quiz", "--force", "a", "b"}
        << QByteArray("--force needs --answers-csv") << true;
    // Options that only make sense with another option name the option they need.
    QTest::newRow("--scale without --pictures") << QByteArrayList{"--scale", "2", "a", "b"}
                                                << QByteArray("--scale needs --pictures") << true;
    // --scale must lie between 1 and 4 inclusive.
    QTest::newRow("--scale 0") << QByteArrayList{"--pictures", "p", "--scale", "0", "a", "b"}
                               << QByteArray("--scale: '0' is not a number from 1 to 4") << true;
    QTest::newRow("--scale 5") << QByteArrayList{"--pictures", "p", "--scale=5", "a", "b"}
                               << QByteArray("--scale: '5' is not a number from 1 to 4") << true;
    QTest::newRow("--scale not a number")
        << QByteArrayList{"--pictures", "p", "--scale", "2x", "a", "b"}
        << QByteArray("--scale: '2x' is not a number from 1 to 4") << true;
    QTest::newRow("--seed without --random")
        << QByteArrayList{"--seed", "1", "a", "b"} << QByteArray("--seed needs --random") << true;
    QTest::newRow("--cyrillic without --random") << QByteArrayList{"--cyrillic", "a", "b"}
                                                 << QByteArray("--cyrillic needs --random") << true;
    QTest::newRow("--random with lines") << QByteArrayList{"--random", "a", "b"}
                                         << QByteArray("--random takes no INPUT or SEARCH") << true;
    // --seed must fit in 32 bits without a sign: 4294967296 is one above the largest value.
    QTest::newRow("--seed past 32 bits")
        << QByteArrayList{"--random", "--seed", "4294967296"}
        << QByteArray("--seed: '4294967296' is not a number from 0 to 4294967295") << true;
    QTest::newRow("--seed negative")
        << QByteArrayList{"--random", "--seed=-1"}
        << QByteArray("--seed: '-1' is not a number from 0 to 4294967295") << true;
    QTest::newRow("--seed twice") << QByteArrayList{"--random", "--seed=1", "--seed=1"}
                                  << QByteArray("--seed given more than once") << true;
    QTest::newRow("--student without --answers-csv")
        << QByteArrayList{"--quiz", "--student", "Anna", "a", "b"}
        << QByteArray("--student needs --answers-csv") << true;
    QTest::newRow("--student with an empty NAME")
        << QByteArrayList{"--quiz", "--answers-csv", "x.csv", "--student=", "a", "b"}
        << QByteArray("--student needs a name, not an empty one") << true;
    // --grade needs a FILE and cannot be combined with --quiz or --random.
    QTest::newRow("--grade without FILE")
        << QByteArrayList{"--grade"} << QByteArray("--grade needs at least one FILE") << true;
    QTest::newRow("--grade with --quiz")
        << QByteArrayList{"--grade", "--quiz", "a.csv"}
        << QByteArray("--grade cannot be used with --quiz") << true;
    QTest::newRow("--grade with --random")
        << QByteArrayList{"--random", "--grade", "a.csv"}
        << QByteArray("--grade cannot be used with --random") << true;
    QTest::newRow("--pictures without DIR")
        << QByteArrayList{"a", "b", "--pictures"} << QByteArray("Missing value after '--pictures'.")
        << true;
    // An empty value after '=' counts as given but empty, which differs from a missing value.
    QTest::newRow("--pictures with an empty DIR")
        << QByteArrayList{"--pictures=", "a", "b"}
        << QByteArray("--pictures needs a name, not an empty one") << true;
}

// Every refusal exits with 2 and writes nothing to stdout.
void TraceTest::refusals() {
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, message);
    QFETCH(bool, isUsageError);

    const Traced t = trace(args);
    QCOMPARE(t.status, 2);
    QCOMPARE(t.out, QByteArray());
    // stderr starts with "bm-trace: " and the message. Usage errors add the usage text and a hint
    // line after it.
    QByteArray expected = "bm-trace: " + message + "\n";
    if (isUsageError) {
        expected += usageLine.toUtf8() + "\nTry 'bm-trace --help' for more.\n";
    }
    QCOMPARE(t.err, expected);
}

void TraceTest::accepted_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<bool>("isFound");

    // 48 x's plus "abcdefg" make 55 characters, with a 7-character SEARCH: the largest sizes
    // accepted, one below the refused 56 and 8.
    QTest::newRow("longest lines: 55 and 7")
        << QByteArrayList{QByteArray(48, 'x') + "abcdefg", "abcdefg"} << true;
    // After "--", arguments beginning with a dash are taken as lines.
    QTest::newRow("lines after -- may begin with a dash")
        << QByteArrayList{"--", "a-b", "-b"} << true;
    // A lone "-" is taken as a line, not as an option.
    QTest::newRow("a lone dash is a line") << QByteArrayList{"-", "-"} << true;
    // A K of twenty digits, above what 64 bits can hold, is still accepted. Only the outcome is
    // checked.
    QTest::newRow("huge K: steps to the end")
        << QByteArrayList{"--run-after", "99999999999999999999", "xyzabc", "abd"} << false;
    // Matching is case-sensitive, for Cyrillic letters too.
    QTest::newRow("case matters") << QByteArrayList{"Example", "example"} << false;
    QTest::newRow("Cyrillic case matters") << QByteArrayList{"Кошка", "кошка"} << false;
}

void TraceTest::accepted() {
    QFETCH(QByteArrayList, args);
    QFETCH(bool, isFound);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    QCOMPARE(t.err, QByteArray());
    QCOMPARE(summaryValue(linesOf(t.out), "Outcome"),
             isFound ? QString("Substring was found. Congratulations!")
                     : QString("Substring not found. I present my condolences."));
}

void TraceTest::help_data() {
    QTest::addColumn<QByteArrayList>("args");

    QTest::newRow("--help") << QByteArrayList{"--help"};
    QTest::newRow("-h") << QByteArrayList{"-h"};
    QTest::newRow("with lines") << QByteArrayList{"abc", "b", "--help"};
    // --help appearing after an unknown option still gives help, not a usage error.
    QTest::newRow("wins over a usage error") << QByteArrayList{"--bogus", "-h"};
}

void TraceTest::help() {
    QFETCH(QByteArrayList, args);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    QCOMPARE(t.err, QByteArray());
    const QStringList lines = linesOf(t.out);
    // The first 7 lines of stdout must equal the usage text, the same text refusals expects on
    // stderr.
    QCOMPARE(lines.mid(0, usageLine.count(u'\n') + 1).join(u'\n'), usageLine);
    // Some expected strings contain a newline followed by spaces, so they also fix where the help
    // text wraps.
    for (const char *option : {"--log", "--csv", "--run-after K", "--help", "--check-phrases FILE",
                               "iconv -f UTF-8 -t WINDOWS-1251"}) {
        QVERIFY2(t.out.contains(option), option);
    }
    QVERIFY(t.out.contains("counts once"));
    for (const char *option :
         {"--latex", "--latex-document", "--worksheet", "--quiz", "--answers-csv FILE", "--force",
          "--pictures DIR", "--scale N", "--version", "--random", "--seed N", "--cyrillic",
          "--student NAME", "--grade FILE..."}) {
        QVERIFY2(t.out.contains(option), option);
    }
    // What a LaTeX document needs for Cyrillic lines, and the lesson.
    for (const char *package : {"\\usepackage{booktabs}", "\\usepackage[T2A]{fontenc}",
                                "\\usepackage[utf8]{inputenc}", "russian", "{babel}"}) {
        QVERIFY2(t.out.contains(package), package);
    }
    // The lesson, handouts and grading included.
    for (const char *lesson :
         {"--latex-document --worksheet, an exercise each with --random --seed N), then\n"
          "predict how far each mismatch moves the search line with --quiz",
          "--answers-csv and --student for --grade"}) {
        QVERIFY2(t.out.contains(lesson), lesson);
    }
    // The quiz's answers, and the width a terminal gets.
    for (const char *words : {"да or нет", "the new alignment counts as right too",
                              "one more try with\n                 a hint",
                              "On a\nterminal the tables fit its width"}) {
        QVERIFY2(t.out.contains(words), words);
    }
    // Every help line must fit 80 columns.
    for (const QString &line : linesOf(t.out)) {
        QVERIFY2(line.size() <= 80, qPrintable(line));
    }
}

void TraceTest::version_data() {
    QTest::addColumn<QByteArrayList>("args");

    QTest::newRow("alone") << QByteArrayList{"--version"};
    QTest::newRow("with lines") << QByteArrayList{"abc", "b", "--version"};
    // --version before an unknown option still prints the version and exits with 0.
    QTest::newRow("wins over a usage error") << QByteArrayList{"--version", "--bogus"};
}

void TraceTest::version() {
    QFETCH(QByteArrayList, args);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    QCOMPARE(t.err, QByteArray());
    // BM_VERSION is a string literal from version.h, so it joins the literals around it at compile
    // time.
    QCOMPARE(t.out, QByteArray("bm-trace " BM_VERSION "\n"));
    // The version must have exactly two dots, that is, three parts.
    QVERIFY(QByteArray(BM_VERSION).count('.') == 2);
}

// Builds a main without a QApplication that runs every private slot of TraceTest. The moc output
// included below supplies the slot metadata.
QTEST_APPLESS_MAIN(TraceTest)
#include "tst_trace.moc"
