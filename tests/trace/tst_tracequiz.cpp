// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traced.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const char workedInput[] = "here is a simple example";
const char workedSearch[] = "example";

struct Quizzed {
    int status = -1;
    QString out;
    QString err;
};

Quizzed quiz(const QByteArrayList &args, const QByteArray &answers) {
    const Traced t = trace(QByteArrayList{"--quiz"} + args, answers);
    return {t.status, QString::fromUtf8(t.out), QString::fromUtf8(t.err)};
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QString stepTwoQuestion =
    "Shift is now 7. After the mismatch of 'p' at position 7, what is the new Shift?";

} // namespace

class TraceQuizTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void scored_data();
    void scored();
    void explanations();
    void badInputIsAskedAgain();
    void endOfInput_data();
    void endOfInput();
    void writesNothingWithoutAnswersCsv();
    void answersCsv();
    void answersCsvRefusesAnExistingFile();
    void answersCsvWithForceReplacesWhole();
    void answersCsvWriteFailure();
};

void TraceQuizTest::scored_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QString>("score");
    QTest::addColumn<int>("questions"); // about shifts

    const QByteArrayList worked{workedInput, workedSearch};
    QTest::newRow("all right") << worked << QByteArray("y\n7\n9\n12\n17\n")
                               << "Shifts: 4 of 4 right; outcome: right" << 4;
    QTest::newRow("one shift and the outcome wrong")
        << worked << QByteArray("n\n7\n8\n12\n17\n") << "Shifts: 3 of 4 right; outcome: wrong" << 4;
    QTest::newRow("all wrong") << worked << QByteArray("n\n0\n0\n0\n0\n")
                               << "Shifts: 0 of 4 right; outcome: wrong" << 4;
    QTest::newRow("answers ending in CR LF, Yes in capitals")
        << worked << QByteArray("Yes\r\n7\r\n9\r\n12\r\n17\r\n")
        << "Shifts: 4 of 4 right; outcome: right" << 4;
    QTest::newRow("not found: predicted")
        << QByteArrayList{"abcabc", "abd"} << QByteArray("n\n3\n6\n")
        << "Shifts: 2 of 2 right; outcome: right" << 2;
    QTest::newRow("no mismatch at all") << QByteArrayList{"abc", "abc"} << QByteArray("y\n")
                                        << "Shifts: 0 of 0 right; outcome: right" << 0;
    QTest::newRow("the run's shifts are asked too")
        << QByteArrayList{"--run-after", "1", workedInput, workedSearch}
        << QByteArray("y\n7\n9\n12\n16\n") << "Shifts: 3 of 4 right; outcome: right" << 4;
    QTest::newRow("answers left over are not read") << worked << QByteArray("y\n7\n9\n12\n17\n99\n")
                                                    << "Shifts: 4 of 4 right; outcome: right" << 4;
}

void TraceQuizTest::scored() {
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, answers);
    QFETCH(QString, score);
    QFETCH(int, questions);

    const Quizzed q = quiz(args, answers);
    QCOMPARE(q.err, QString());
    QCOMPARE(q.status, 0);
    QVERIFY2(q.out.endsWith(score + "\n"), qPrintable(q.out));
    QCOMPARE(q.out.count("what is the new Shift?"), questions);
    QCOMPARE(q.out.count("Will the search line be found in the input line? (y/n)"), 1);
}

// A right answer says so; a wrong one gives the right answer, the reason in the trace's words
// and the table cell; the question comes before the result.
void TraceQuizTest::explanations() {
    const Quizzed q = quiz({workedInput, workedSearch}, "y\n7\n8\n12\n17\n");
    QCOMPARE(q.status, 0);
    const QStringList lines = q.out.split('\n');
    const qsizetype asked = lines.indexOf(stepTwoQuestion);
    QVERIFY2(asked > 0, qPrintable(q.out));
    QCOMPARE(lines[asked - 1], "Step 2: clear, (14, 7); p against e");
    QCOMPARE(lines[asked + 1], "> Not quite: the new Shift is 9. p at position 5: Shift 7 → 9 "
                               "(table row p, column 7: shift 2)");
    QVERIFY(lines.contains("> Right: no s left of position 7: Shift 0 → 7 (table row any other "
                           "character, column 7: shift 7)"));
    QVERIFY(lines.contains("Step 3: clear, (16, 7); e against e: Shown set"));
    const qsizetype outcome = lines.indexOf("Outcome: Substring was found. Congratulations!");
    QVERIFY(outcome > 0);
    QCOMPARE(lines.value(outcome + 1), "Right: you said the search line would be found.");
    const Quizzed doubted = quiz({workedInput, workedSearch}, "n\n7\n9\n12\n17\n");
    QVERIFY(doubted.out.contains(
        "\nNot quite: you said the search line would not be found.\nShifts: 4 of 4 right; "
        "outcome: wrong\n"));
    // The two lines come first, under their rulers; the table is not given away.
    QCOMPARE(lines.value(3), workedInput);
    QVERIFY(!q.out.contains("Bad-character table"));

    const Quizzed cyrillic = quiz({"серая кошка спит", "кошка"}, "y\n5\n6\n");
    QVERIFY(cyrillic.out.contains(
        "Shift is now 0. After the mismatch of 'я' at position 5, what is the new Shift?"));
    const Quizzed space = quiz({"ab c", "c"}, "y\n1\n2\n3\n");
    QVERIFY(space.out.contains("After the mismatch of ' ' at position 1"));
}

void TraceQuizTest::badInputIsAskedAgain() {
    const Quizzed q = quiz({workedInput, workedSearch}, "maybe\n\ny\nseven\n-7\n 7 \n9\n12\n17\n");
    QCOMPARE(q.status, 0);
    QCOMPARE(q.out.count("Please answer y or n."), 2);
    QCOMPARE(q.out.count("Please answer with a whole number"), 2);
    QCOMPARE(q.out.count("Will the search line be found"), 3);
    QCOMPARE(q.out.count("Shift is now 0. After the mismatch of 's' at position 7"), 3);
    QVERIFY(q.out.endsWith("Shifts: 4 of 4 right; outcome: right\n"));
}

void TraceQuizTest::endOfInput_data() {
    QTest::addColumn<QByteArray>("answers");

    QTest::newRow("nothing at all") << QByteArray();
    QTest::newRow("after the outcome question") << QByteArray("y\n");
    QTest::newRow("in the middle") << QByteArray("y\n7\n9\n");
    QTest::newRow("while asking again") << QByteArray("y\n7\nnine\n");
    QTest::newRow("last line without a line feed") << QByteArray("y\n7\n9\n12");
}

void TraceQuizTest::endOfInput() {
    QFETCH(QByteArray, answers);

    const Quizzed q = quiz({workedInput, workedSearch}, answers);
    QCOMPARE(q.status, 1);
    QCOMPARE(q.err, "bm-trace: the answers ended before the quiz did; nothing was scored\n");
    QVERIFY(!q.out.contains("Shifts:"));
}

void TraceQuizTest::writesNothingWithoutAnswersCsv() {
    const QString here = dir.filePath("quiet");
    QVERIFY(QDir().mkpath(here));
    const QString before = QDir::currentPath();
    QDir::setCurrent(here);
    const Quizzed q = quiz({workedInput, workedSearch}, "y\n7\n9\n12\n17\n");
    QDir::setCurrent(before);
    QCOMPARE(q.status, 0);
    QCOMPARE(QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TraceQuizTest::answersCsv() {
    const QString file = dir.filePath("answers.csv");
    const Quizzed q = quiz({"--answers-csv", file.toUtf8(), workedInput, workedSearch},
                           "n\nseven\n7\n8\n12\n17\n");
    QCOMPARE(q.status, 0);
    QCOMPARE(readAll(file),
             QByteArray("number,question,answer,right_answer,right\r\n"
                        "1,Will the search line be found in the input line? (y/n),n,y,false\r\n"
                        "2,\"Shift is now 0. After the mismatch of 's' at position 7, what is the "
                        "new Shift?\",7,7,true\r\n"
                        "3,\"" +
                        stepTwoQuestion.toUtf8() +
                        "\",8,9,false\r\n"
                        "4,\"Shift is now 9. After the mismatch of 'i' at position 3, what is the "
                        "new Shift?\",12,12,true\r\n"
                        "5,\"Shift is now 12. After the mismatch of 'x' at position 7, what is the "
                        "new Shift?\",17,17,true\r\n"));
    // Only the file itself is left in its folder.
    QCOMPARE(QDir(dir.path()).entryList({"answers.csv*"}, QDir::Files | QDir::Hidden),
             QStringList{"answers.csv"});
}

void TraceQuizTest::answersCsvRefusesAnExistingFile() {
    const QString file = dir.filePath("kept.csv");
    write(file, "the teacher's own\n");
    const Quizzed q =
        quiz({"--answers-csv", file.toUtf8(), workedInput, workedSearch}, "y\n7\n9\n12\n17\n");
    QCOMPARE(q.status, 2);
    QCOMPARE(q.err, "bm-trace: " + file + " already exists; give --force to replace it\n");
    QCOMPARE(q.out, QString()); // refused before the first question
    QCOMPARE(readAll(file), QByteArray("the teacher's own\n"));
}

// --force replaces the file by a new one renamed over it: a second name for the old file keeps
// the old contents, and input that ends early leaves the old file as it was.
void TraceQuizTest::answersCsvWithForceReplacesWhole() {
    const QString file = dir.filePath("replaced.csv");
    const QString link = dir.filePath("replaced-link.csv");
    write(file, "old\n");
    QCOMPARE(::link(file.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);

    const QByteArrayList args{"--force", "--answers-csv", file.toUtf8(), workedInput, workedSearch};
    QCOMPARE(quiz(args, "y\n7\n").status, 1);
    QCOMPARE(readAll(file), QByteArray("old\n"));

    QCOMPARE(quiz(args, "y\n7\n9\n12\n17\n").status, 0);
    QVERIFY(readAll(file).startsWith("number,question,answer,right_answer,right\r\n"));
    QCOMPARE(readAll(link), QByteArray("old\n"));
}

void TraceQuizTest::answersCsvWriteFailure() {
    const QString file = dir.filePath("no-such-folder/answers.csv");
    const Quizzed q =
        quiz({"--answers-csv", file.toUtf8(), workedInput, workedSearch}, "y\n7\n9\n12\n17\n");
    QCOMPARE(q.status, 1);
    QVERIFY2(q.err.startsWith("bm-trace: cannot write " + file + ": "), qPrintable(q.err));
    QVERIFY(q.out.contains("Shifts: 4 of 4 right"));
}

QTEST_APPLESS_MAIN(TraceQuizTest)
#include "tst_tracequiz.moc"
