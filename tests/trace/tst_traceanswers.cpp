// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceanswers.h"
#include "traced.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The worked example's two lines, passed as the positional arguments in several rows; answersFile
// and grade expect them back unchanged as the input_line and search_line fields.
const char workedInput[] = "here is a simple example";
const char workedSearch[] = "example";

// The records of a CSV text as Qt strings; a single "(not CSV)" record for a malformed one.
QList<QStringList> records(const QByteArray &csv) {
    // A failed parse collapses to the one-record sentinel, so malformed and valid texts compare
    // through the same QCOMPARE against a list of records.
    const auto read = readCsv(csv.toStdString());
    if (!read) {
        return {{"(not CSV)"}};
    }
    QList<QStringList> rows;
    for (const std::vector<std::string> &record : *read) {
        QStringList row;
        for (const std::string &field : record) {
            row.append(QString::fromStdString(field));
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

class TraceAnswersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Takes the quiz with args and answers and writes the answers to name in the folder.
    QString answered(const QString &name, const QByteArrayList &args, const QByteArray &answers);

private slots:
    // If the folder cannot be made, every later path would point nowhere, so the whole test stops
    // here.
    void initTestCase() { QVERIFY(dir.isValid()); }
    void answersFile_data();
    void answersFile();
    void grade();
    void gradeRefuses_data();
    void gradeRefuses();
    void gradeReadsEditedFiles();
    void readCsvCases_data();
    void readCsvCases();
};

QString TraceAnswersTest::answered(const QString &name, const QByteArrayList &args,
                                   const QByteArray &answers) {
    const QString file = dir.filePath(name);
    // Removing any earlier file of the same name keeps a failed run from passing on a file left by
    // a previous row.
    QFile::remove(file);
    const Traced t =
        trace(QByteArrayList{"--quiz", "--answers-csv", file.toUtf8()} + args, answers);
    // On a nonzero status the result is a message carrying err rather than a path; answersFile
    // prints it through qPrintable, so a failed quiz shows its error output.
    return t.status == 0 ? file : QStringLiteral("(quiz failed: %1)").arg(QString(t.err));
}

void TraceAnswersTest::answersFile_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QStringList>("about"); // student, input, search, seed
    // Right at the first try, questions, and right after a hint.
    QTest::addColumn<QStringList>("total");

    // Five answer lines give a total of 5 right of 5 with none after a hint; without --seed the
    // seed field is empty.
    QTest::newRow("named, lines given")
        << QByteArrayList{"--student", "Anna, K.", workedInput, workedSearch}
        << QByteArray("y\n7\n9\n12\n17\n") << QStringList{"Anna, K.", workedInput, workedSearch, ""}
        << QStringList{"5", "5", "", "0"};
    // Without --student the student field stays empty; three answer lines give 2 right of 3
    // questions.
    QTest::newRow("no name: the first field is empty")
        << QByteArrayList{"abcabc", "abd"} << QByteArray("y\n3\n6\n")
        << QStringList{"", "abcabc", "abd", ""} << QStringList{"2", "3", "", "0"};
    // The lines come from seed 42, so the expected strings hold only while generation for that
    // seed is unchanged; one answer was right only after a hint, hence the last total field 1.
    QTest::newRow("Cyrillic, from a seed")
        << QByteArrayList{"--random", "--cyrillic", "--seed", "42", "--student", "Борис"}
        << QByteArray("n\n7\n5\n1\n1\n1\n1\n1\n1\n")
        << QStringList{"Борис", "еъпчнъззчнъзъчнзечпзенъе", "ззеепеп", "42"}
        << QStringList{"2", "5", "", "1"};
}

// Every record says whose answers they are, on which lines, from which seed and when; the
// last one is the total.
void TraceAnswersTest::answersFile() {
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, answers);
    QFETCH(QStringList, about);
    QFETCH(QStringList, total);

    // Widening by a second either way lets a time stamp given in whole seconds fall inside the
    // window even when the run straddles a second boundary.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString file = answered("answers.csv", args, answers);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QList<QStringList> rows = records(readAll(file));
    QVERIFY2(rows.size() >= 3, qPrintable(file));
    QCOMPARE(rows.first(),
             (QStringList{"student", "input_line", "search_line", "seed", "time", "number",
                          "question", "answer", "right_answer", "right", "right_after_hint"}));
    // The first question record's time is the reference; the loop below demands the same stamp in
    // every record, the total included.
    const QString time = rows[1][4];
    // Only ISO 8601 to whole seconds with Z or a ±hh:mm offset passes, so fractional seconds or a
    // missing offset fail.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$")
                 .match(time)
                 .hasMatch(),
             qPrintable(time));
    const QDateTime when = QDateTime::fromString(time, Qt::ISODate);
    QVERIFY2(when >= before && when <= after, qPrintable(time));
    // Starting at 1 skips the header; the numbering check skips the last record, whose number
    // field holds "total", so record 3 must be question 3.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QCOMPARE(rows[i].size(), 11);
        QCOMPARE(rows[i].mid(0, 4), about);
        QCOMPARE(rows[i][4], time);
        if (i + 1 < rows.size()) {
            QCOMPARE(rows[i][5], QString::number(i));
        }
    }
    // The total puts the words "total" and "score" in the number and question fields; the four
    // fields after them are compared with the row's total column.
    QCOMPARE(rows.last().mid(5), (QStringList{"total", "score"} + total));
}

// Three students' files merged: a row each in the order given, a column per question up to the
// longest quiz, the score; a file without a name goes by its file name.
void TraceAnswersTest::grade() {
    const QString anna = answered("anna.csv", {"--student", "Anna", workedInput, workedSearch},
                                  "y\n7\n8\n9\n12\n17\n");
    const QString boris =
        answered("boris.csv", {"--student", "Борис", "--random", "--cyrillic", "--seed", "42"},
                 "n\n5\n10\n12\n1\n18\n");
    const QString third = answered("third.csv", {"abcabc", "abd"}, "n\n3\n6\n");
    const Traced t = trace({"--grade", anna.toUtf8(), boris.toUtf8(), third.toUtf8()});
    QCOMPARE(t.err, QByteArray());
    QCOMPARE(t.status, 0);
    QVERIFY(t.out.endsWith("\r\n"));
    QList<QStringList> rows = records(t.out);
    QCOMPARE(rows.size(), 4);
    // The times are each file's own.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString file = QStringList{anna, boris, third}[i - 1];
        QCOMPARE(rows[i].value(4), records(readAll(file)).value(1).value(4));
        rows[i][4] = "(time)";
    }
    // The third file has no student name, so its row goes by "third"; score counts only "right",
    // so Anna's five questions with one "after hint" give score 4, after_hint 1; q4 and q5 stay
    // empty for the three-question file because the longest quiz has five.
    const QList<QStringList> expected{
        {"student", "input_line", "search_line", "seed", "time", "q1", "q2", "q3", "q4", "q5",
         "score", "after_hint", "questions"},
        {"Anna", workedInput, workedSearch, "", "(time)", "right", "right", "after hint", "right",
         "right", "4", "1", "5"},
        {"Борис", "еъпчнъззчнъзъчнзечпзенъе", "ззеепеп", "42", "(time)", "right", "right", "right",
         "after hint", "right", "4", "1", "5"},
        {"third", "abcabc", "abd", "", "(time)", "right", "right", "right", "", "", "3", "0", "3"}};
    QCOMPARE(rows, expected);
}

void TraceAnswersTest::gradeRefuses_data() {
    QTest::addColumn<QByteArray>("contents"); // of bad.csv; "(folder)" makes it a folder
    QTest::addColumn<QString>("why");         // after "bm-trace: <path> "

    // It must match exactly the header that answersFile expects, or every row here would fail on
    // the header instead of its own fault.
    const QByteArray header = "student,input_line,search_line,seed,time,number,question,answer,"
                              "right_answer,right,right_after_hint\r\n";
    // The first five fields shared by every record; header, one question and total make a
    // well-formed file, and each row below breaks one rule of it.
    const QByteArray about = "Anna,abc,abd,,2026-12-17T09:30:07+01:00,";
    const QByteArray question = about + "1,Will it be found?,n,n,true,false\r\n";
    const QByteArray total = about + "total,score,1,1,,0\r\n";
    const QString notAnswers = "is not an answers file of bm-trace: ";

    QTest::newRow("the table of a trace")
        << QByteArray("step,shown_before,drawn\r\n1,false,\"clear, (3, 3)\"\r\n")
        << notAnswers + "its first line is not the header of an answers file";
    QTest::newRow("empty") << QByteArray()
                           << notAnswers + "its first line is not the header of "
                                           "an answers file";
    QTest::newRow("not CSV") << QByteArray("a,\"b\"c\r\n")
                             << notAnswers + "it is not CSV (RFC 4180)";
    QTest::newRow("the header alone") << header << notAnswers + "it holds no answers";
    // Records are counted from the header as 1, so the cut total is record 3, with its five shared
    // fields plus two.
    QTest::newRow("a record cut short") << header + question + about + "total,score\r\n"
                                        << notAnswers + "record 3 has 7 fields, not 11";
    QTest::newRow("no total") << header + question + question
                              << notAnswers + "the last record is not the total";
    QTest::newRow("a question twice")
        << header + question + question + total << notAnswers + "record 3 is not question 2";
    // The last field claims one answer right after a hint, while the only question has
    // right_after_hint false.
    QTest::newRow("a score that does not add up")
        << header + question + about + "total,score,1,1,,1\r\n"
        << notAnswers + "the total does not add up";
    // Only the name differs, yet the message names student, lines and time together.
    QTest::newRow("another student's record")
        << header + question + "Boris,abc,abd,,2026-12-17T09:30:07+01:00,total,score,1,1,,0\r\n"
        << notAnswers + "record 3 names another student, other lines or another time";
    QTest::newRow("a verdict that is neither")
        << header + about + "1,Will it be found?,n,n,maybe,false\r\n" + total
        << notAnswers + "record 2 is neither right nor wrong";
    // The accepted question has right true and right_after_hint false; both true is refused with
    // the same words as an unknown verdict.
    QTest::newRow("right both at once")
        << header + about + "1,Will it be found?,n,n,true,true\r\n" + total
        << notAnswers + "record 2 is neither right nor wrong";
    // The header plus 1 << 20 bytes exceeds 1 MiB by the header's length, and the size message
    // comes instead of any CSV or header message.
    QTest::newRow("larger than 1 MiB")
        << header + QByteArray(1 << 20, 'x') << notAnswers + "it is larger than 1 MiB";
    QTest::newRow("a folder") << QByteArray("(folder)") << QString("is not a file");
}

// A file that is not an answers file is refused by name, and nothing is written, however
// good the other files are.
void TraceAnswersTest::gradeRefuses() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, why);

    const QString good = answered("good.csv", {"abcabc", "abd"}, "n\n3\n6\n");
    const QString bad = dir.filePath("bad.csv");
    // The previous row may have left bad.csv as a folder or as a file, so both removals run before
    // it is made again.
    QDir(bad).removeRecursively();
    QFile::remove(bad);
    if (contents == "(folder)") {
        QVERIFY(QDir().mkpath(bad));
    } else {
        write(bad, contents);
    }
    const Traced t = trace({"--grade", good.toUtf8(), bad.toUtf8()});
    // Status 2 with empty output means no table is written even though good.csv on its own would
    // be accepted.
    QCOMPARE(t.status, 2);
    QCOMPARE(t.out, QByteArray());
    QCOMPARE(QString::fromUtf8(t.err), "bm-trace: " + bad + " " + why + "\n");
}

// A file re-saved by an editor, with LF line ends and without the last one, still counts; and
// each of several bad files is named.
void TraceAnswersTest::gradeReadsEditedFiles() {
    const QString file = answered("edited.csv", {"--student", "Eve", "abcabc", "abd"}, "n\n3\n6\n");
    QByteArray text = readAll(file).replace("\r\n", "\n");
    // After LF replaces every CR LF, dropping the final byte removes the last line end.
    text.chop(1);
    write(file, text);
    const Traced t = trace({"--grade", file.toUtf8()});
    QCOMPARE(t.status, 0);
    QCOMPARE(records(t.out).value(1).value(0), "Eve");

    const QString missing = dir.filePath("missing.csv");
    // A missing file and a folder bracket a good file; err names only the two bad ones, in
    // argument order, and status 2 with empty output means the good file is not graded either.
    const Traced both = trace({"--grade", missing.toUtf8(), file.toUtf8(), dir.path().toUtf8()});
    QCOMPARE(both.status, 2);
    QCOMPARE(both.out, QByteArray());
    QCOMPARE(QString::fromUtf8(both.err), "bm-trace: cannot read " + missing +
                                              ": No such file or directory\n" +
                                              "bm-trace: " + dir.path() + " is not a file\n");
}

void TraceAnswersTest::readCsvCases_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<QStringList>>("expected");

    // A quoted field may hold a comma, a doubled quote that reads as one, and a CR LF that stays
    // part of the field.
    QTest::newRow("quoted comma, quote, CR LF")
        << QByteArray("a,\"b,c\",\"d\"\"e\",\"f\r\ng\"\r\n")
        << QList<QStringList>{{"a", "b,c", "d\"e", "f\r\ng"}};
    QTest::newRow("empty fields") << QByteArray(",,\r\n\"\",x\r\n")
                                  << QList<QStringList>{{"", "", ""}, {"", "x"}};
    QTest::newRow("LF and no last line end")
        << QByteArray("a,b\nc,d") << QList<QStringList>{{"a", "b"}, {"c", "d"}};
    // A CR outside quotes and not followed by LF makes the text not CSV, although a lone LF is
    // accepted as a line end.
    QTest::newRow("bare CR") << QByteArray("a\rb\r\n") << QList<QStringList>{{"(not CSV)"}};
    QTest::newRow("open quote") << QByteArray("\"a\r\n") << QList<QStringList>{{"(not CSV)"}};
    QTest::newRow("text after a closing quote")
        << QByteArray("\"a\"b\r\n") << QList<QStringList>{{"(not CSV)"}};
}

void TraceAnswersTest::readCsvCases() {
    QFETCH(QByteArray, csv);
    QFETCH(QList<QStringList>, expected);

    QCOMPARE(records(csv), expected);
}

// The tests run the program and read files only, so no application object is made.
QTEST_APPLESS_MAIN(TraceAnswersTest)
#include "tst_traceanswers.moc"
