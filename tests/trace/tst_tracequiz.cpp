// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceanswers.h"
#include "traced.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The worked example most tests use: its four mismatches move the search line by 7, 2, 3 and 5, to
// alignments 7, 9, 12 and 17, so either list of numbers is a full set of right answers.
const char workedInput[] = "here is a simple example";
const char workedSearch[] = "example";

// One quiz run's exit status with its standard output and error decoded from UTF-8; status starts
// at -1, a value no test expects, so an unset result never passes as 0, 1 or 2.
struct Quizzed {
    int status = -1;
    QString out;
    QString err;
};

// Puts "--quiz" before the given arguments and hands the answers to trace, one answer per line, in
// the order the quiz asks its questions.
Quizzed quiz(const QByteArrayList &args, const QByteArray &answers) {
    const Traced t = trace(QByteArrayList{"--quiz"} + args, answers);
    return {t.status, QString::fromUtf8(t.out), QString::fromUtf8(t.err)};
}

// The worked example's second move question, at alignment 7; tests find it as a whole line and
// read the step line just above it and the verdict just below it.
const QString stepTwoQuestion = "Alignment 7: 'p' does not match 'e' at search position 7. How far "
                                "does the search line move?";
// The tail that every move question shares, so counting it in the output counts move questions,
// each retry included.
const QString moveQuestion = "How far does the search line move?";

// The lines of a quiz's output that begin with text.
QStringList linesStartingWith(const QString &out, const QString &text) {
    QStringList found;
    // Splitting on '\n' keeps any '\r' and gives an empty last piece after a final line feed;
    // neither matters, because only a line's start is compared.
    for (const QString &line : out.split('\n')) {
        if (line.startsWith(text)) {
            found.append(line);
        }
    }
    return found;
}

} // namespace

// Each slot runs the quiz as a separate program and checks only its exit status, output, error
// text and files. The temporary folder is shared by all slots, so each one that writes there uses
// its own file name.
class TraceQuizTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Every CSV test builds its paths inside dir, so a folder that could not be made fails the run
    // here, before any of them.
    void initTestCase() { QVERIFY(dir.isValid()); }
    void scored_data();
    void scored();
    void explanations();
    void retryWithAHint();
    void hintNamesNoAnswer_data();
    void hintNamesNoAnswer();
    void mistakes_data();
    void mistakes();
    void noEngineNames();
    void fitsATerminal();
    void badInputIsAskedAgain();
    void endOfInput_data();
    void endOfInput();
    void writesNothingWithoutAnswersCsv();
    void answersCsv();
    void answersCsvRefusesAnExistingFile();
    void answersCsvWithForceReplacesWhole();
    void answersCsvWriteFailure();
};

// The first answer is y or n for the outcome, and each later one answers a move question, either
// as the distance moved or as the new alignment.
void TraceQuizTest::scored_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QString>("score");
    QTest::addColumn<int>("questions"); // about moves, retries included

    const QByteArrayList worked{workedInput, workedSearch};
    QTest::newRow("how far it moves")
        << worked << QByteArray("y\n7\n2\n3\n5\n") << "Moves: 4 of 4 right; outcome: right" << 4;
    QTest::newRow("the new alignments")
        << worked << QByteArray("y\n7\n9\n12\n17\n") << "Moves: 4 of 4 right; outcome: right" << 4;
    QTest::newRow("both kinds mixed")
        << worked << QByteArray("y\n7\n9\n3\n17\n") << "Moves: 4 of 4 right; outcome: right" << 4;
    // With n, 7, 8, 2, 3, 5: 7 is right, 8 is wrong and brings a hint, 2 is then right after the
    // hint, and 3 and 5 are right. That makes five move questions and 3 of 4 right at the first
    // try, and n makes the outcome wrong.
    QTest::newRow("one right after the hint, the outcome wrong")
        << worked << QByteArray("n\n7\n8\n2\n3\n5\n")
        << "Moves: 3 of 4 right, 1 more after a hint; outcome: wrong" << 5;
    // Each of the four moves is answered wrong at the first try and again at the retry, so the
    // move question is printed 8 times and no move scores.
    QTest::newRow("all wrong twice") << worked << QByteArray("n\n0\n0\n0\n0\n0\n0\n0\n0\n")
                                     << "Moves: 0 of 4 right; outcome: wrong" << 8;
    QTest::newRow("answers ending in CR LF, Yes in capitals")
        << worked << QByteArray("Yes\r\n7\r\n2\r\n3\r\n5\r\n")
        << "Moves: 4 of 4 right; outcome: right" << 4;
    QTest::newRow("yes in Cyrillic")
        << worked << QByteArray("Да\n7\n2\n3\n5\n") << "Moves: 4 of 4 right; outcome: right" << 4;
    // Capital letters and Cyrillic count as no as well, so the moves score in full while the
    // outcome is wrong.
    QTest::newRow("no in Cyrillic")
        << worked << QByteArray("НЕТ\n7\n2\n3\n5\n") << "Moves: 4 of 4 right; outcome: wrong" << 4;
    // A fullwidth seven and an Arabic-Indic two are read as the numbers 7 and 2.
    QTest::newRow("digits of another script")
        << worked << QByteArray("y\n７\n٢\n3\n5\n") << "Moves: 4 of 4 right; outcome: right" << 4;
    // abd never matches: 'c' against 'd' with no 'c' in abd moves it by 3 twice, and the answers
    // name the alignments 3 and 6; n is the right outcome.
    QTest::newRow("not found: predicted")
        << QByteArrayList{"abcabc", "abd"} << QByteArray("n\n3\n6\n")
        << "Moves: 2 of 2 right; outcome: right" << 2;
    // Equal lines give no mismatch, so no move question is asked and the score line changes form;
    // the "0 of 0" check in scored guards this row.
    QTest::newRow("no mismatch at all")
        << QByteArrayList{"abc", "abc"} << QByteArray("y\n")
        << "No mismatch, so no move to predict; outcome: right" << 0;
    // The fourth move's right answer is 5, so 4 is wrong twice, and that retry is the fifth move
    // question.
    QTest::newRow("the run's moves are asked too")
        << QByteArrayList{"--run-after", "1", workedInput, workedSearch}
        << QByteArray("y\n7\n2\n3\n4\n4\n") << "Moves: 3 of 4 right; outcome: right" << 5;
    // The answer 99 comes after the last question; the run still ends with status 0 and the same
    // score.
    QTest::newRow("answers left over are not read") << worked << QByteArray("y\n7\n2\n3\n5\n99\n")
                                                    << "Moves: 4 of 4 right; outcome: right" << 4;
}

// Every row needs an empty error stream, status 0, the score as the very last line, exactly the
// number of move questions its row gives, and the outcome question just once.
void TraceQuizTest::scored() {
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, answers);
    QFETCH(QString, score);
    QFETCH(int, questions);

    const Quizzed q = quiz(args, answers);
    QCOMPARE(q.err, QString());
    QCOMPARE(q.status, 0);
    QVERIFY2(q.out.endsWith(score + "\n"), qPrintable(q.out));
    QCOMPARE(q.out.count(moveQuestion), questions);
    QCOMPARE(q.out.count("Will the search line be found in the input line? (y/n)"), 1);
    QVERIFY(!q.out.contains("0 of 0"));
}

// A right answer gives both values, whichever of the two it named; a wrong one, after its
// retry, gives the answer, the rule worked out and the table cell. The question comes before
// the result.
void TraceQuizTest::explanations() {
    // Answers: y, then 7 as a move, 9 as an alignment (a move by 2), 3 as a move, and 4 twice for
    // the last mismatch, whose right move is 5.
    const Quizzed q = quiz({workedInput, workedSearch}, "y\n7\n9\n3\n4\n4\n");
    QCOMPARE(q.status, 0);
    const QStringList lines = q.out.split('\n');
    const qsizetype asked = lines.indexOf(stepTwoQuestion);
    QVERIFY2(asked > 0, qPrintable(q.out));
    QCOMPARE(lines[asked - 1],
             "Step 2, alignment 7: input position 14 against search position 7: 'p' against 'e'.");
    QCOMPARE(lines[asked + 1],
             "> Right: 9 is the new alignment: it moves by 2, so it now starts after position 9. "
             "The rightmost 'p' left of search position 7 is at position 5, so the search line "
             "moves by 7 − 5 = 2 to put it under the input's 'p'. (Row 'p', column 7: move by 2.)");
    QVERIFY(lines.contains("> Right: it moves by 7, so it now starts after position 7 (alignment "
                           "7). There is no 's' left of search position 7, so the search line "
                           "moves just past the input's 's': by 7. (Row any other character, "
                           "column 7: move by 7.)"));
    QVERIFY(lines.contains("> Right: it moves by 3, so it now starts after position 12 (alignment "
                           "12). There is no 'i' left of search position 3, so the search line "
                           "moves just past the input's 'i': by 3. (Row any other character, "
                           "column 3: move by 3.)"));
    QVERIFY(lines.contains("> Not quite: it moves by 5, so it now starts after position 17 "
                           "(alignment 17). The rightmost 'x' left of search position 7 is at "
                           "position 2, so the search line moves by 7 − 2 = 5 to put it under "
                           "the input's 'x'. (Row 'x', column 7: move by 5.)"));
    QVERIFY(lines.contains("Step 3, alignment 9: input position 16 against search position 7: "
                           "'e' against 'e'. The first comparison of this alignment is shown."));
    QVERIFY(lines.contains("Step 4, alignment 9: input position 16 against search position 7: "
                           "'e' against 'e'. Next: input position 15 against search position 6."));
    QVERIFY(lines.contains("Step 17, alignment 17: input position 18 against search position 1: "
                           "'e' against 'e'. Found; display cleared."));
    // The verdict on the y/n answer comes on the line right after the outcome.
    const qsizetype outcome = lines.indexOf("Outcome: Substring was found. Congratulations!");
    QVERIFY(outcome > 0);
    QCOMPARE(lines.value(outcome + 1), "Right: you said the search line would be found.");
    // The same right moves with n: only the outcome verdict and the score change.
    const Quizzed doubted = quiz({workedInput, workedSearch}, "n\n7\n9\n12\n17\n");
    QVERIFY(doubted.out.contains(
        "\nNot quite: you said the search line would not be found.\nMoves: 4 of 4 right; "
        "outcome: wrong\n"));
    // The two lines come first, under their rulers; the table is not given away.
    QCOMPARE(lines.value(3), workedInput);
    QVERIFY(!q.out.contains("Bad-character table"));

    // Positions count characters, not UTF-8 bytes: 'я' meets 'а' at search position 5 of кошка,
    // which moves it by 5, and then a 'к' at position 4 moves it by 1 to a match.
    const Quizzed cyrillic = quiz({"серая кошка спит", "кошка"}, "y\n5\n1\n");
    QVERIFY(cyrillic.out.contains(
        "Alignment 0: 'я' does not match 'а' at search position 5. How far does the search "
        "line move?"));
    QVERIFY(cyrillic.out.endsWith("Moves: 2 of 2 right; outcome: right\n"));
    // In "ab c" against "c", each of the three mismatches moves by 1, and the space is quoted like
    // any other character.
    const Quizzed space = quiz({"ab c", "c"}, "y\n1\n1\n1\n");
    QVERIFY(space.out.contains("Alignment 2: ' ' does not match 'c' at search position 1."));
    // With --run-after 3 the extra search is described in summary lines, which are matched whole.
    const Quizzed run = quiz({"--run-after", "3", workedInput, workedSearch}, "y\n7\n2\n3\n5\n");
    QVERIFY(run.out.contains("\nSearch 2 find, from alignment 9: 13 comparisons (1 again).\n"));
    QVERIFY(run.out.contains("\nMoves to alignments 12, 17; found; display cleared.\n"));
}

// A wrong first answer is not the end: "Not yet", a hint, the question once more; a right
// second answer counts apart from the first-try ones, a wrong one reveals the answer.
void TraceQuizTest::retryWithAHint() {
    // Answers: 6 is wrong and 7 is right after the hint; 4 is wrong twice, so the answer is given;
    // 3 and 5 are right at the first try. That gives 2 at the first try and 1 after a hint.
    const Quizzed q = quiz({workedInput, workedSearch}, "y\n6\n7\n4\n4\n3\n5\n");
    QCOMPARE(q.status, 0);
    const QStringList lines = q.out.split('\n');
    const qsizetype asked = lines.indexOf(stepTwoQuestion);
    QVERIFY2(asked > 0, qPrintable(q.out));
    // The three lines after the question must be the hint, the question asked again and the
    // revealed answer, in that order.
    QCOMPARE(lines.mid(asked + 1, 3),
             (QStringList{"> Not yet. Hint: in the bad-character table, look at row 'p', in the "
                          "column of the search position where the mismatch happened.",
                          moveQuestion,
                          "> Not quite: it moves by 2, so it now starts after position 9 "
                          "(alignment 9). The rightmost 'p' left of search position 7 is at "
                          "position 5, so the search line moves by 7 − 5 = 2 to put it under the "
                          "input's 'p'. (Row 'p', column 7: move by 2.)"}));
    QVERIFY(lines.contains("> Not yet. Hint: in the bad-character table, look at row any other "
                           "character ('s' is not in the search line), in the column of the "
                           "search position where the mismatch happened."));
    QVERIFY(lines.contains("> Right: it moves by 7, so it now starts after position 7 (alignment "
                           "7). There is no 's' left of search position 7, so the search line "
                           "moves just past the input's 's': by 7. (Row any other character, "
                           "column 7: move by 7.)"));
    QVERIFY(q.out.endsWith("Moves: 2 of 4 right, 1 more after a hint; outcome: right\n"));
}

void TraceQuizTest::hintNamesNoAnswer_data() {
    QTest::addColumn<QByteArrayList>("lines");

    QTest::newRow("worked example") << QByteArrayList{workedInput, workedSearch};
    QTest::newRow("not found") << QByteArrayList{"abcabcabcabc", "abcabd"};
    QTest::newRow("Cyrillic") << QByteArrayList{"серая кошка спит", "кошка"};
    // Digits in the lines can put a digit in a hint's quoted row character, which
    // hintNamesNoAnswer must allow for.
    QTest::newRow("digits in the lines") << QByteArrayList{"1213121", "3121"};
}

// Every answer wrong twice: each mismatch gets a hint, and no hint names a number, so none can
// name the move or the new alignment; the reminder's example is never a right answer either.
void TraceQuizTest::hintNamesNoAnswer() {
    QFETCH(QByteArrayList, lines);

    // No alignment or move in these lines reaches 99, so every question is answered wrong twice;
    // twenty answers cover them all, and the ones left over are not read.
    const Quizzed q = quiz(lines, "y\n" + QByteArray("99\n").repeated(20));
    QCOMPARE(q.status, 0);
    const QStringList hints = linesStartingWith(q.out, "> Not yet.");
    QVERIFY(!hints.isEmpty());
    // Both answers are always wrong, so each hint is followed by exactly one revealed answer, and
    // the two counts agree.
    QCOMPARE(hints.size(), q.out.count("\n> Not quite: it moves by"));
    for (const QString &hint : hints) {
        QVERIFY2(hint.contains("Hint: in the bad-character table, look at row "), qPrintable(hint));
        // A digit in a hint can only be a row's quoted character.
        QString unquoted = hint;
        // Takes out each quoted single character, such as '3', so any digit that is left stands
        // outside a row name.
        unquoted.remove(QRegularExpression("'.'"));
        QVERIFY2(!unquoted.contains(QRegularExpression("[0-9]")), qPrintable(hint));
    }
    // "some" brings the reminder, whose example is 0; a move is at least 1, so the two answers of
    // 0 that follow can never be right.
    const Quizzed reminded = quiz(lines, "y\nsome\n0\n0\n");
    QVERIFY(reminded.out.contains("Please answer with a whole number in digits, for example 0."));
    QVERIFY(!reminded.out.contains("> Right"));
}

// Each row's answers end with the wrong answer under test; told is the text expected right after
// "> Not yet. ".
void TraceQuizTest::mistakes_data() {
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QString>("told"); // after "> Not yet. "

    const QByteArrayList worked{workedInput, workedSearch};
    // Step 2 of the worked example: alignment 7, 'p' against 'e' at 7, 'p' at 5: move by 2.
    QTest::newRow("by 1, as the naive search")
        << worked << QByteArray("y\n7\n1\n")
        << "Moving by 1 is what the naive search does; the bad-character rule can move further.";
    // 8 is alignment 7 plus the naive move of 1, so it is named in the same way as a move of 1.
    QTest::newRow("the naive search's alignment")
        << worked << QByteArray("y\n7\n8\n")
        << "Alignment 8 means moving by 1, and that is what the naive search does; the "
           "bad-character rule can move further.";
    QTest::newRow("always the whole length")
        << worked << QByteArray("y\n7\n7\n")
        << "Moving by 7, the whole length of the search line, is right only after a mismatch at "
           "its last position with no 'p' left of it.";
    // 14 is alignment 7 plus 7, the whole length of "example".
    QTest::newRow("the whole length, as an alignment")
        << worked << QByteArray("y\n7\n14\n")
        << "Alignment 14 means moving by 7, and that, the whole length of the search line, is "
           "right only after a mismatch at its last position with no 'p' left of it.";
    // 5 is where 'p' sits in the search line, where the move is 7 − 5 = 2.
    QTest::newRow("the occurrence's position instead of j - k")
        << worked << QByteArray("y\n7\n5\n")
        << "Moving by 5 takes the position of 'p' in the search line; the move is the distance "
           "from there to the search position of the mismatch.";
    // 'a' against 'z' at 5 of axayz: a at 3 and at 1; the rightmost gives 2, the leftmost 4.
    QTest::newRow("the leftmost occurrence")
        << QByteArrayList{"xxxxaxxxxx", "axayz"} << QByteArray("n\n4\n")
        << "Moving by 4 lines up the leftmost 'a' of the search line; the rule takes the "
           "rightmost one left of the mismatch, so that no alignment where the search line might "
           "match is skipped.";
    // 0 answers the first question, whose right move is 7.
    QTest::newRow("not moving") << worked << QByteArray("y\n0\n")
                                << "After a mismatch the search line always moves, by at least 1.";
    // The third question is at alignment 9, so answering 9 means a move of 0.
    QTest::newRow("staying at the alignment")
        << worked << QByteArray("y\n7\n2\n9\n")
        << "After a mismatch the search line always moves, by at least 1.";
    // 6 for the first move, whose right answer is 7, matches no named mistake, so only the hint
    // follows.
    QTest::newRow("no typical mistake: the hint alone")
        << worked << QByteArray("y\n6\n")
        << "Hint: in the bad-character table, look at row any other character ('s' is not in "
           "the search line), in the column of the search position where the mismatch happened.";
}

// A wrong answer that a typical mistake gives is named as that mistake, before the hint.
void TraceQuizTest::mistakes() {
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, answers);
    QFETCH(QString, told);

    const Quizzed q = quiz(lines, answers);
    const QStringList notYet = linesStartingWith(q.out, "> Not yet. ");
    QVERIFY2(!notYet.isEmpty(), qPrintable(q.out));
    // mid(11) skips the 11 characters of "> Not yet. ". The last such line belongs to the question
    // under test, because any earlier questions in these rows were answered right.
    QVERIFY2(notYet.last().mid(11).startsWith(told), qPrintable(notYet.last()));
}

// What the quiz prints speaks of alignments and moves, never of the engine's fields.
void TraceQuizTest::noEngineNames() {
    // Both answer sets, one all right and one all wrong, run with and without a later search, so
    // hints, revealed answers and summaries are all searched for these names.
    for (const QByteArray &answers :
         {QByteArray("y\n7\n2\n3\n5\n"), QByteArray("n\n0\n0\n0\n0\n0\n0\n0\n0\n")}) {
        for (const QByteArrayList &args :
             {QByteArrayList{workedInput, workedSearch},
              QByteArrayList{"--run-after", "2", workedInput, workedSearch}}) {
            const Quizzed q = quiz(args, answers);
            for (const char *name :
                 {"Shift", "shift", "CmpIndex", "Shown", "SearchLine", "InputLine", "reset", "→"}) {
                QVERIFY2(!q.out.contains(name), name);
            }
        }
    }
}

// On a terminal the quiz's sentences are wrapped to its width; each line it prints after the
// prompt fits once the answer's line has ended.
void TraceQuizTest::fitsATerminal() {
    // The third argument of trace is the width, 60, that every printed line must fit. The wrong
    // first answer 8 brings in the hint, the longest kind of sentence.
    const Traced t = trace({"--quiz", workedInput, workedSearch}, "y\n8\n7\n2\n3\n5\n", 60);
    QCOMPARE(t.status, 0);
    const QStringList lines = linesOf(t.out);
    // Each line is copied so that its "> " marker can be left out of the count.
    for (QString line : lines) {
        if (line.startsWith("> ")) {
            line = line.mid(2);
        }
        QVERIFY2(line.size() <= 60, qPrintable(line));
    }
    const Traced whole = trace({"--quiz", workedInput, workedSearch}, "y\n8\n7\n2\n3\n5\n");
    // simplified folds every run of spaces and line breaks into one space, so wrapping may change
    // only where lines break, never the words or their order.
    QCOMPARE(QString::fromUtf8(t.out).simplified(), QString::fromUtf8(whole.out).simplified());
    // The unwrapped output having fewer lines shows that wrapping happened at all.
    QVERIFY(linesOf(whole.out).size() < lines.size());
}

void TraceQuizTest::badInputIsAskedAgain() {
    // maybe, an empty line and н are refused before y, and seven and -7 are refused before " 7 ",
    // which is accepted around its spaces. The next three answers are alignments 9, 12 and 17.
    const Quizzed q =
        quiz({workedInput, workedSearch}, "maybe\n\nн\ny\nseven\n-7\n 7 \n9\n12\n17\n");
    QCOMPARE(q.status, 0);
    // Three refused outcome answers give three reminders, so the outcome question is printed four
    // times.
    QCOMPARE(q.out.count("Please answer y or n (да or нет)."), 3);
    QCOMPARE(q.out.count("Please answer with a whole number in digits, for example 0."), 2);
    QCOMPARE(q.out.count("Will the search line be found"), 4);
    QCOMPARE(q.out.count("Alignment 0: 's' does not match 'e' at search position 7."), 3);
    // Answers that are no number do not use up the retry.
    QVERIFY(!q.out.contains("Not yet"));
    QVERIFY(q.out.endsWith("Moves: 4 of 4 right; outcome: right\n"));
}

// Each row ends the answers at a different point before the last question. With the last row,
// whether or not 12 is read, no answer is left for the fourth move.
void TraceQuizTest::endOfInput_data() {
    QTest::addColumn<QByteArray>("answers");

    QTest::newRow("nothing at all") << QByteArray();
    QTest::newRow("after the outcome question") << QByteArray("y\n");
    QTest::newRow("in the middle") << QByteArray("y\n7\n9\n");
    QTest::newRow("while asking again") << QByteArray("y\n7\nnine\n");
    QTest::newRow("before the retry") << QByteArray("y\n7\n8\n");
    QTest::newRow("last line without a line feed") << QByteArray("y\n7\n9\n12");
}

void TraceQuizTest::endOfInput() {
    QFETCH(QByteArray, answers);

    const Quizzed q = quiz({workedInput, workedSearch}, answers);
    // Running out of answers gives status 1 and one line on the error stream, and no score is
    // printed at all.
    QCOMPARE(q.status, 1);
    QCOMPARE(q.err, "bm-trace: the answers ended before the quiz did; nothing was scored\n");
    QVERIFY(!q.out.contains("Moves:"));
}

void TraceQuizTest::writesNothingWithoutAnswersCsv() {
    // The folder is made the working folder so that any file written there with a relative name
    // would land in it. The old working folder is put back before the checks, and Hidden catches
    // dot files too.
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
    // n is wrong; seven is refused and asked again; 7 is right; 8 then 9 is right after the hint;
    // 12 is alignment 12, a move by 3; 1 then 0 is wrong twice.
    const Quizzed q = quiz({"--answers-csv", file.toUtf8(), workedInput, workedSearch},
                           "n\nseven\n7\n8\n9\n12\n1\n0\n");
    QCOMPARE(q.status, 0);
    // Each question's number, words, answer, right answer and verdict, after the columns that
    // say whose answers they are, and the total.
    const auto records = readCsv(readAll(file).toStdString());
    QVERIFY(records);
    QList<QStringList> questions;
    for (const std::vector<std::string> &record : *records) {
        QStringList fields;
        // The first five columns, named student, input_line, search_line, seed and time in the
        // header, say who answered and when, so only the columns from number onward are compared,
        // the header row included.
        for (std::size_t i = 5; i < record.size(); ++i) {
            fields.append(QString::fromStdString(record[i]));
        }
        questions.append(fields);
    }
    // The refused seven is not recorded. The total counts the outcome question as well: 2 right at
    // the first try out of 5 questions, and 1 right after a hint.
    const QList<QStringList> expected{
        {"number", "question", "answer", "right_answer", "right", "right_after_hint"},
        {"1", "Will the search line be found in the input line? (y/n)", "n", "y", "false", "false"},
        {"2",
         "Alignment 0: 's' does not match 'e' at search position 7. How far does the search line "
         "move?",
         "7", "7", "true", "false"},
        {"3", stepTwoQuestion, "8, then 9", "2", "false", "true"},
        {"4",
         "Alignment 9: 'i' does not match 'a' at search position 3. How far does the search line "
         "move?",
         "12", "3", "true", "false"},
        {"5",
         "Alignment 12: 'x' does not match 'e' at search position 7. How far does the search "
         "line move?",
         "1, then 0", "5", "false", "false"},
        {"total", "score", "2", "5", "", "1"}};
    QCOMPARE(questions, expected);
    // Only the file itself is left in its folder.
    QCOMPARE(QDir(dir.path()).entryList({"answers.csv*"}, QDir::Files | QDir::Hidden),
             QStringList{"answers.csv"});
}

void TraceQuizTest::answersCsvRefusesAnExistingFile() {
    const QString file = dir.filePath("kept.csv");
    // The file is there before the quiz starts; without --force the run must end with status 2,
    // print nothing, and leave the file's contents as they were.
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
    // POSIX link gives the same file a second name and returns 0 on success; writing into the file
    // in place would show through this name too.
    QCOMPARE(::link(file.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);

    const QByteArrayList args{"--force", "--answers-csv", file.toUtf8(), workedInput, workedSearch};
    // The answers stop after the first move, so the run fails with status 1 and the file keeps its
    // old contents.
    QCOMPARE(quiz(args, "y\n7\n").status, 1);
    QCOMPARE(readAll(file), QByteArray("old\n"));

    // After a full run the path holds the new CSV, while the link still reads "old", so a new file
    // took the name instead of the old one being rewritten.
    QCOMPARE(quiz(args, "y\n7\n9\n12\n17\n").status, 0);
    QVERIFY(readAll(file).startsWith("student,input_line,search_line,seed,time,number,"));
    QCOMPARE(readAll(link), QByteArray("old\n"));
}

void TraceQuizTest::answersCsvWriteFailure() {
    // The folder does not exist, so the file cannot be written.
    const QString file = dir.filePath("no-such-folder/answers.csv");
    const Quizzed q =
        quiz({"--answers-csv", file.toUtf8(), workedInput, workedSearch}, "y\n7\n9\n12\n17\n");
    // The quiz is still played and scored; the failure shows only in status 1 and the message,
    // which ends with the reason after the path.
    QCOMPARE(q.status, 1);
    QVERIFY2(q.err.startsWith("bm-trace: cannot write " + file + ": "), qPrintable(q.err));
    QVERIFY(q.out.contains("Moves: 4 of 4 right"));
}

// Creates no application object and runs the slots in their declared order; the .moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_APPLESS_MAIN(TraceQuizTest)
#include "tst_tracequiz.moc"
