// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accept.h"
#include "messages.h"
#include "traced.h"
#include "traceexercise.h"
#include "tracerecord.h"

#include <QRegularExpression>
#include <QTest>

#include <set>
#include <utility>

namespace {

// What makes an exercise good, read off the search it gives.
struct Judged {
    int mismatches = 0;
    bool occurrence = false; // a mismatch whose character occurs left of the compared position
    bool none = false;       // one whose character does not
    bool found = false;
};

Judged judged(const Exercise &e) {
    const TraceRun run = traceSearch(e.input, e.search, std::nullopt);
    Judged j;
    for (const Press &press : run.presses) {
        for (const Comparison &c : press.comparisons) {
            if (c.equal) {
                continue;
            }
            ++j.mismatches;
            // The kind by the rule, from the lines themselves.
            const char mismatched = e.input[std::size_t(c.inputPos - 1)];
            const bool left = e.search.substr(0, std::size_t(c.searchPos - 1)).find(mismatched) !=
                              std::string::npos;
            (left ? j.occurrence : j.none) = true;
        }
    }
    const std::string *report = run.presses.back().report();
    j.found = report && *report == foundMessage;
    return j;
}

bool allIn(const std::string &line, unsigned char first, unsigned char last) {
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < first || static_cast<unsigned char>(c) > last) {
            return false;
        }
    }
    return true;
}

} // namespace

class TraceExerciseTest : public QObject {
    Q_OBJECT

private slots:
    void manySeeds_data();
    void manySeeds();
    void repeatable_data();
    void repeatable();
    void commandLine_data();
    void commandLine();
    void seedDrawn();
};

void TraceExerciseTest::manySeeds_data() {
    QTest::addColumn<bool>("cyrillic");
    QTest::addColumn<uchar>("first");
    QTest::addColumn<uchar>("last");

    QTest::newRow("Latin") << false << uchar('a') << uchar('z');
    QTest::newRow("Cyrillic") << true << uchar(0xE0) << uchar(0xFF); // а to я
}

// Every pair over many seeds is one the Settings dialog accepts, within the limits, in the
// script asked for, with both kinds of mismatch; both outcomes occur, and the pairs differ.
void TraceExerciseTest::manySeeds() {
    QFETCH(bool, cyrillic);
    QFETCH(uchar, first);
    QFETCH(uchar, last);

    int found = 0;
    std::set<std::pair<std::string, std::string>> pairs;
    const int seeds = 1000;
    for (std::uint32_t seed = 0; seed < seeds; ++seed) {
        const Exercise e = randomExercise(seed, cyrillic);
        const QByteArray where = QByteArray::number(seed);
        QVERIFY2(!bm::acceptMessage(e.input, e.search), where);
        QVERIFY2(e.search.size() >= 4 && e.search.size() <= 7, where);
        QVERIFY2(e.input.size() >= 18 && e.input.size() <= 40, where);
        QVERIFY2(allIn(e.input, first, last) && allIn(e.search, first, last), where);
        const Judged j = judged(e);
        QVERIFY2(j.mismatches >= 3 && j.mismatches <= 8, where);
        QVERIFY2(j.occurrence && j.none, where);
        found += j.found ? 1 : 0;
        pairs.insert({e.input, e.search});
    }
    // About two in three are found.
    QVERIFY2(found > seeds / 2 && found < seeds * 4 / 5, qPrintable(QString::number(found)));
    QVERIFY2(pairs.size() > std::size_t(seeds) * 99 / 100,
             qPrintable(QString::number(pairs.size())));
}

void TraceExerciseTest::repeatable_data() {
    QTest::addColumn<uint>("seed");
    QTest::addColumn<bool>("cyrillic");
    QTest::addColumn<QByteArray>("input"); // UTF-8
    QTest::addColumn<QByteArray>("search");

    // Fixed for good: a seed handed out in class gives the same pair in every build.
    QTest::newRow("seed 42") << 42u << false << QByteArray("xdvogduuogdudoguxovuxgdx")
                             << QByteArray("uuxxvxv");
    QTest::newRow("seed 0") << 0u << false << QByteArray("zhjjthtjbhrzrttrzrrrrzrrhhrzhrjhj")
                            << QByteArray("rttrzrr");
    QTest::newRow("largest seed") << 4294967295u << false
                                  << QByteArray("rlpyplrrllpcrygcggcyrgclylcllcp")
                                  << QByteArray("cccrg");
    QTest::newRow("seed 42, Cyrillic")
        << 42u << true << QByteArray("еъпчнъззчнъзъчнзечпзенъе") << QByteArray("ззеепеп");
}

// The same seed gives the same pair, from the library and from the command line.
void TraceExerciseTest::repeatable() {
    QFETCH(uint, seed);
    QFETCH(bool, cyrillic);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, search);

    QByteArrayList args{"--random", "--seed", QByteArray::number(seed)};
    if (cyrillic) {
        args.append("--cyrillic");
    }
    for (int run = 0; run < 2; ++run) {
        const Traced t = trace(args);
        QCOMPARE(t.status, 0);
        const QStringList lines = linesOf(t.out);
        QCOMPARE(lines.value(5), QString::fromUtf8(input));
        QCOMPARE(lines.value(9), QString::fromUtf8(search));
    }
    const Exercise e = randomExercise(seed, cyrillic);
    QCOMPARE(randomExercise(seed, cyrillic).input, e.input);
    QCOMPARE(randomExercise(seed, cyrillic).search, e.search);
}

void TraceExerciseTest::commandLine_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("stdinText");
    QTest::addColumn<QByteArray>("out"); // what standard output begins with
    QTest::addColumn<QByteArray>("err");

    const QByteArray told = "Random exercise, seed 42 (bm-trace --random --seed 42 makes it again)";
    QTest::newRow("table") << QByteArrayList{"--random", "--seed", "42"} << QByteArray()
                           << told + "\n\nInput line (n = 24)\n"
                           << QByteArray();
    QTest::newRow("quiz") << QByteArrayList{"--quiz", "--random", "--seed=42"}
                          << QByteArray("y\n1\n1\n1\n1\n1\n1\n1\n1\n")
                          << told + "\n\nInput line (n = 24)\n"
                          << QByteArray();
    QTest::newRow("Cyrillic table")
        << QByteArrayList{"--random", "--cyrillic", "--seed", "42"} << QByteArray()
        << QByteArray("Random exercise, seed 42 (bm-trace --random --cyrillic --seed 42 makes it "
                      "again)\n\nInput line (n = 24)\n")
        << QByteArray();
    QTest::newRow("LaTeX tabular: a comment")
        << QByteArrayList{"--latex", "--random", "--seed", "42"} << QByteArray()
        << "% " + told + "\n"
        << QByteArray();
    QTest::newRow("CSV: told on standard error")
        << QByteArrayList{"--csv", "--random", "--seed", "42"} << QByteArray()
        << QByteArray("step,") << "bm-trace: " + told + "\n";
    QTest::newRow("log: told on standard error")
        << QByteArrayList{"--log", "--random", "--seed", "42"} << QByteArray()
        << QByteArray("step 1\n") << "bm-trace: " + told + "\n";
}

// The exercise goes with every output form, and its seed is told where a reader sees it.
void TraceExerciseTest::commandLine() {
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, stdinText);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    const Traced t = trace(args, stdinText);
    QCOMPARE(t.status, 0);
    QVERIFY2(t.out.startsWith(out), t.out.constData());
    QCOMPARE(t.err, err);
}

// Without --seed a seed is drawn, told, and makes the same exercise again; the handout has it
// under its title.
void TraceExerciseTest::seedDrawn() {
    const Traced drawn = trace({"--random", "--latex-document"});
    QCOMPARE(drawn.status, 0);
    // Under the title, "--" written so that TeX prints two hyphens.
    const QRegularExpression told("Random exercise, seed (\\d+) \\(bm-trace -\\{\\}-random "
                                  "-\\{\\}-seed \\1 makes it again\\)\n");
    const QRegularExpressionMatch match = told.match(QString::fromUtf8(drawn.out));
    QVERIFY2(match.hasMatch(), drawn.out.constData());
    const Traced again =
        trace({"--latex-document", "--random", "--seed", match.captured(1).toUtf8()});
    QCOMPARE(again.out, drawn.out);
    QVERIFY(drawn.out.indexOf("Random exercise") > drawn.out.indexOf("\\section*{"));
}

QTEST_APPLESS_MAIN(TraceExerciseTest)
#include "tst_traceexercise.moc"
