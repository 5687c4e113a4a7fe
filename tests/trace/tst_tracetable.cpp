// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine.h"
#include "recorder.h"
#include "traced.h"
#include "tracedescribe.h"
#include "tracerecord.h"
#include "tracetable.h"

#include <QTest>

#include <optional>

namespace {

// Presses Step on InputLine input from the state Accept leaves until the first shift or the
// outcome. Returns how far the first shift moved the search line and the search position of
// the mismatch that caused it, or nothing when the search ended without a shift.
struct FirstShift {
    int by = 0;
    int atPosition = 0;
};

std::optional<FirstShift> firstShift(const std::string &input, const std::string &search) {
    SearchState state;
    state.InputLine = input;
    state.SearchLine = search;
    Recorder view;
    for (int press = 0; press < 100; ++press) {
        const int shift = state.Shift;
        const int position = state.CmpIndex == 0 ? static_cast<int>(search.size()) : state.CmpIndex;
        bm::step(state, view);
        if (view.take().find("ShowReport") != std::string::npos) {
            return std::nullopt;
        }
        if (state.Shift != shift) {
            return FirstShift{state.Shift - shift, position};
        }
    }
    return std::nullopt;
}

// A byte the search line does not hold, for the row of any other character.
char otherThan(const std::string &search) {
    for (const char c : std::string("#zq0\x01")) {
        if (search.find(c) == std::string::npos) {
            return c;
        }
    }
    return '\x02';
}

} // namespace

class TraceTableTest : public QObject {
    Q_OBJECT

private slots:
    void cellsAreWhatStepDoes_data();
    void cellsAreWhatStepDoes();
    void workedExample();
    void rowsInOrderOfFirstOccurrence();
    void everyShiftRowPointsToItsCell_data();
    void everyShiftRowPointsToItsCell();
};

void TraceTableTest::cellsAreWhatStepDoes_data() {
    QTest::addColumn<QByteArray>("search"); // Windows-1251 bytes

    QTest::newRow("worked example") << QByteArray("example");
    QTest::newRow("repeats") << QByteArray("abcabca");
    QTest::newRow("one character throughout") << QByteArray("aaaa");
    QTest::newRow("all distinct, longest") << QByteArray("abcdefg");
    QTest::newRow("one character") << QByteArray("x");
    QTest::newRow("a space") << QByteArray("a b a");
    QTest::newRow("Cyrillic bytes") << QByteArray("\xea\xee\xf8\xea\xe0"); // кошка
    QTest::newRow("upper and lower case") << QByteArray("aAaA");
}

// Every cell, driven through the engine: an input equal to the search line except for the
// row's character at column j makes the search compare j + 1 .. m equal and then j unequal, so
// the first shift is the one the cell claims. Where the row's character is the search line's
// own at j, the input is the search line itself, and no shift happens before the outcome.
void TraceTableTest::cellsAreWhatStepDoes() {
    QFETCH(QByteArray, search);
    const std::string s = search.toStdString();
    const BadCharacterTable table = badCharacterTable(s);
    QCOMPARE(table.columns(), int(s.size()));
    const std::string rowChars = table.rows + otherThan(s);
    for (int row = 0; row < int(rowChars.size()); ++row) {
        QCOMPARE(table.rowOf(rowChars[std::size_t(row)]), row);
        for (int j = 1; j <= table.columns(); ++j) {
            std::string input = s;
            input[std::size_t(j - 1)] = rowChars[std::size_t(row)];
            const std::optional<FirstShift> moved = firstShift(input, s);
            const std::optional<int> cell = table.cell(row, j);
            const QByteArray where =
                "row " + QByteArray::number(row) + ", column " + QByteArray::number(j);
            QVERIFY2(cell.has_value() == moved.has_value(), where.constData());
            if (cell) {
                QVERIFY2(moved->atPosition == j, where.constData());
                QVERIFY2(moved->by == *cell, where + ": table " + QByteArray::number(*cell) +
                                                 ", step " + QByteArray::number(moved->by));
            }
        }
    }
}

void TraceTableTest::workedExample() {
    const Traced t = trace({"here is a simple example", "example"});
    QCOMPARE(t.status, 0);
    const QStringList lines = linesOf(t.out);
    const qsizetype first = lines.indexOf(QStringLiteral(
        "Bad-character table: how far the search line moves after a mismatch of the row's"));
    QVERIFY(first >= 0);
    const QStringList expected{"Position j           1  2  3  4  5  6  7",
                               "Search line          e  x  a  m  p  l  e",
                               "-------------------  -  -  -  -  -  -  -",
                               "e                    —  1  2  3  4  5  —",
                               "x                    1  —  1  2  3  4  5",
                               "a                    1  2  —  1  2  3  4",
                               "m                    1  2  3  —  1  2  3",
                               "p                    1  2  3  4  —  1  2",
                               "l                    1  2  3  4  5  —  1",
                               "any other character  1  2  3  4  5  6  7",
                               ""};
    QCOMPARE(lines.mid(first + 3, expected.size()), expected);
    // The table comes after the two lines and before the table of presses.
    QVERIFY(lines.indexOf("example") < first);
    QVERIFY(lines.indexOf(QRegularExpression("^Step  .*")) > first);
}

void TraceTableTest::rowsInOrderOfFirstOccurrence() {
    const BadCharacterTable table = badCharacterTable("abcabca");
    QCOMPARE(table.rows, std::string("abc"));
    QCOMPARE(table.rowName(3), std::string("any other character"));
    QCOMPARE(badCharacterTable(" \n").rowName(0), std::string("' '"));
    QCOMPARE(badCharacterTable(" \n").rowName(1), std::string("U+000A"));
}

void TraceTableTest::everyShiftRowPointsToItsCell_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<QStringList>("cells");    // the table cells of the moving rows, in order
    QTest::addColumn<QStringList>("notation"); // the same as the CSV writes them

    QTest::newRow("worked example")
        << QByteArray("here is a simple example") << QByteArray("example")
        << QStringList{"Row any other character, column 7: move by 7",
                       "Row 'p', column 7: move by 2",
                       "Row any other character, column 3: move by 3",
                       "Row 'x', column 7: move by 5"}
        << QStringList{"table row any other character, column 7: shift 7",
                       "table row p, column 7: shift 2",
                       "table row any other character, column 3: shift 3",
                       "table row x, column 7: shift 5"};
    QTest::newRow("repeats, not found") << QByteArray("abcabcabcabc") << QByteArray("abcabd")
                                        << QStringList(3, "Row 'c', column 6: move by 3")
                                        << QStringList(3, "table row c, column 6: shift 3");
    QTest::newRow("a space") << QByteArray("ab c") << QByteArray("c")
                             << QStringList(3, "Row any other character, column 1: move by 1")
                             << QStringList(3, "table row any other character, column 1: shift 1");
    QTest::newRow("a space in the search line")
        << QByteArray("a  b") << QByteArray("b b")
        << QStringList{"Row ' ', column 3: move by 1", "Row ' ', column 1: move by 1"}
        << QStringList{"table row ' ', column 3: shift 1", "table row ' ', column 1: shift 1"};
}

// The cells the rows name, and each cell's move is how far the row's alignment moved.
void TraceTableTest::everyShiftRowPointsToItsCell() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, search);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, notation);

    const TraceRun run = traceSearch(input.toStdString(), search.toStdString(), std::nullopt);
    const std::vector<PressWords> words = describePresses(run);
    QStringList named;
    QStringList noted;
    for (std::size_t i = 0; i < run.presses.size(); ++i) {
        const Press &press = run.presses[i];
        QCOMPARE(words[i].tableCell.empty(), press.shifts.empty());
        QCOMPARE(words[i].notation.tableCell.empty(), press.shifts.empty());
        if (!press.shifts.empty()) {
            const QString cell = QString::fromStdString(words[i].tableCell);
            named.append(cell);
            noted.append(QString::fromStdString(words[i].notation.tableCell));
            const int by = press.shifts.front().newShift - press.shifts.front().oldShift;
            QVERIFY2(cell.endsWith(": move by " + QString::number(by)), qPrintable(cell));
        }
    }
    QCOMPARE(named, cells);
    QCOMPARE(noted, notation);
}

QTEST_APPLESS_MAIN(TraceTableTest)
#include "tst_tracetable.moc"
