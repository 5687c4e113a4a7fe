// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The quiz's answers read from input that is not a student's: lines far too long, answers that
// never fit, a stream that fails or runs out of memory, numbers too big for any integer.

#include "quizinput.h"
#include "traceanswers.h"
#include "traced.h"
#include "tracequiz.h"
#include "tracerecord.h"

#include <QTest>

#include <new>
#include <sstream>
#include <system_error>

namespace {

// The answers that finish the quiz on abcabd / abd: not found, then the new Shift 3.
const QByteArray finishing = "n\n3\n";

// A stream of text that then fails the way fail says: "eio" with EIO, "memory" with
// bad_alloc.
class FailingInput : public std::streambuf {
public:
    FailingInput(const std::string &text, std::string fail) : text(text), fail(std::move(fail)) {
        setg(this->text.data(), this->text.data(), this->text.data() + this->text.size());
    }

protected:
    int_type underflow() override {
        if (fail == "memory") {
            throw std::bad_alloc();
        }
        throw std::system_error(EIO, std::generic_category());
    }

private:
    std::string text;
    std::string fail;
};

} // namespace

class QuizInputTest : public QObject {
    Q_OBJECT

private slots:
    void overlongLineIsOneBadAnswer_data();
    void overlongLineIsOneBadAnswer();
    void tooManyBadAnswers_data();
    void tooManyBadAnswers();
    void failedRead_data();
    void failedRead();
    void numbersTooLarge_data();
    void numbersTooLarge();
};

void QuizInputTest::overlongLineIsOneBadAnswer_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("10 MB of letters") << QByteArray(10'000'000, 'x');
    QTest::newRow("one byte more than is kept") << QByteArray(answerBytesKept + 1, 'n');
    // Only what is kept would read as an answer: the line as a whole is none.
    QTest::newRow("an answer, then more spaces than are kept")
        << "n" + QByteArray(answerBytesKept, ' ');
    QTest::newRow("10 MB of NUL bytes") << QByteArray(10'000'000, '\0');
}

// The transcript is the same as for one short bad answer in its place.
void QuizInputTest::overlongLineIsOneBadAnswer() {
    QFETCH(QByteArray, line);
    const Traced expected = trace({"--quiz", "abcabd", "abd"}, "x\n" + finishing);
    const Traced got = trace({"--quiz", "abcabd", "abd"}, line + "\n" + finishing);
    QCOMPARE(expected.status, 0);
    QCOMPARE(got.err, QByteArray());
    QCOMPARE(got.status, 0);
    QCOMPARE(got.out, expected.out);
}

void QuizInputTest::tooManyBadAnswers_data() {
    QTest::addColumn<int>("bad");
    QTest::addColumn<bool>("ends");
    QTest::newRow("one fewer than the limit") << badAnswersInARow - 1 << false;
    QTest::newRow("the limit") << badAnswersInARow << true;
    // yes(1) without end: every line is an answer, none of the right kind.
    QTest::newRow("y without end") << 100000 << true;
}

void QuizInputTest::tooManyBadAnswers() {
    QFETCH(int, bad);
    QFETCH(bool, ends);
    // The first question answered, then "y" over and over to a question of Shift.
    QByteArray input = "n\n";
    for (int i = 0; i < bad; ++i) {
        input += "y\n";
    }
    const Traced t = trace({"--quiz", "abcabd", "abd"}, input + "3\n");
    if (ends) {
        QCOMPARE(t.err, "bm-trace: " + QByteArray::number(badAnswersInARow) +
                            " answers in a row did not answer the question; nothing was "
                            "scored\n");
        QCOMPARE(t.status, 1);
    } else {
        QCOMPARE(t.err, QByteArray());
        QCOMPARE(t.status, 0);
    }
}

void QuizInputTest::failedRead_data() {
    QTest::addColumn<QByteArray>("fail");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("an I/O error")
        << QByteArray("eio")
        << QByteArray("bm-trace: cannot read the answers: Input/output error; nothing was "
                      "scored\n");
    QTest::newRow("memory run out")
        << QByteArray("memory")
        << QByteArray("bm-trace: cannot read the answers: out of memory; nothing was scored\n");
}

// The first answer comes, then the stream fails: said as such, not as answers that ended.
void QuizInputTest::failedRead() {
    QFETCH(QByteArray, fail);
    QFETCH(QByteArray, err);
    FailingInput buffer("n\n", fail.toStdString());
    std::istream in(&buffer);
    std::ostringstream out;
    std::ostringstream errors;
    const int status = runTrace({"--quiz", "abcabd", "abd"}, in, out, errors);
    QCOMPARE(QByteArray::fromStdString(errors.str()), err);
    QCOMPARE(status, 1);
    // The stream is left as the caller gave it, apart from its state.
    QCOMPARE(in.exceptions(), std::ios::goodbit);
}

void QuizInputTest::numbersTooLarge_data() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("beyond every integer") << QByteArray("99999999999999999999") << true;
    QTest::newRow("just beyond int") << QByteArray("2147483648") << true;
    QTest::newRow("the largest int") << QByteArray("2147483647") << false;
    QTest::newRow("a small one after many zeros") << QByteArray("00000000000000000003") << false;
}

// A number too large to be a move is refused as not a number, like "x", never stored as
// another; any other is taken as it is.
void QuizInputTest::numbersTooLarge() {
    QFETCH(QByteArray, typed);
    QFETCH(bool, refused);
    const auto quiz = [](const QByteArray &answer, std::string &transcript) {
        std::istringstream in("n\n" + answer.toStdString() + "\n3\n3\n");
        std::ostringstream out;
        const QuizResult result = runQuiz(traceSearch("abcabd", "abd", std::nullopt), in, out);
        transcript = out.str();
        return result;
    };
    std::string notANumber;
    std::string transcript;
    quiz("x", notANumber);
    const QuizResult result = quiz(typed, transcript);
    QVERIFY(result.finished);
    QCOMPARE(result.answers.size(), std::size_t(2));
    const QByteArray stored = QByteArray::fromStdString(result.answers[1].answer);
    QCOMPARE(transcript == notANumber, refused);
    if (refused) {
        QCOMPARE(stored, QByteArray("3"));
    } else {
        QVERIFY2(stored.startsWith(QByteArray::number(typed.toLongLong())), stored.constData());
    }
    AnswersFile file;
    file.answers = result.answers;
    QVERIFY(!QByteArray::fromStdString(answersCsv(file)).contains("2147483647") ||
            typed == "2147483647");
}

QTEST_GUILESS_MAIN(QuizInputTest)
#include "tst_quizinput.moc"
