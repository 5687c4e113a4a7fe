// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traced.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const char workedInput[] = "here is a simple example";
const char workedSearch[] = "example";

// The rows of each longtable in a document, each row's cells as written.
QList<QList<QStringList>> longtables(const QByteArray &tex) {
    QList<QList<QStringList>> tables;
    bool inBody = false;
    for (const QString &line : linesOf(tex)) {
        if (line.startsWith("\\begin{longtable}")) {
            tables.append(QList<QStringList>());
        } else if (line == "\\endlastfoot") {
            inBody = true;
        } else if (line.startsWith("\\end{longtable}")) {
            inBody = false;
        } else if (inBody && line.endsWith(" \\\\")) {
            tables.last().append(line.chopped(3).split(" & "));
        }
    }
    return tables;
}

// The column of a table, from its rows.
QStringList column(const QList<QStringList> &rows, qsizetype c) {
    QStringList cells;
    for (const QStringList &row : rows) {
        cells.append(row.value(c, "(no cell)"));
    }
    return cells;
}

// A program's output, or a failure naming what went wrong. The process is killed if it
// takes longer than the deadline, and by QProcess's destructor on any early return.
struct Ran {
    bool ok = false;
    QByteArray out;
    QString why;
};

Ran run(const QString &program, const QStringList &args, const QString &dir,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForStarted()) {
        return {false, {}, program + " did not start"};
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(150000)) {
        process.kill();
        process.waitForFinished();
        return {false, {}, program + " did not finish"};
    }
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {ok, process.readAllStandardOutput(), ok ? QString() : program + " failed"};
}

// A grey picture in the binary PGM form pdftoppm writes: width, height, one byte a pixel.
struct Grey {
    int width = 0;
    int height = 0;
    QByteArray pixels;

    bool dark(int x, int y) const { return uchar(pixels[y * width + x]) < 128; }
};

Grey readPgm(const QByteArray &data) {
    // "P5", width, height, maximum value, each followed by one white-space character.
    QList<QByteArray> fields;
    qsizetype at = 0;
    while (fields.size() < 4 && at < data.size()) {
        while (at < data.size() && QByteArray(" \t\r\n").contains(data[at])) {
            ++at;
        }
        const qsizetype start = at;
        while (at < data.size() && !QByteArray(" \t\r\n").contains(data[at])) {
            ++at;
        }
        fields.append(data.mid(start, at - start));
    }
    Grey grey;
    if (fields.size() < 4 || fields[0] != "P5" || fields[3] != "255") {
        return grey;
    }
    grey.width = fields[1].toInt();
    grey.height = fields[2].toInt();
    grey.pixels = data.mid(at + 1);
    if (grey.pixels.size() != qsizetype(grey.width) * grey.height) {
        return {};
    }
    return grey;
}

// The longest dark horizontal run on the picture, in pixels.
int longestRule(const Grey &page) {
    int longest = 0;
    for (int y = 0; y < page.height; ++y) {
        int run = 0;
        for (int x = 0; x < page.width; ++x) {
            run = page.dark(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace

class TraceHandoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stepTable_data();
    void stepTable();
    void answerKey();
    void compiles_data();
    void compiles();

private:
    // Fonts that TeX makes on the way are kept here for all documents of the run.
    std::unique_ptr<QTemporaryDir> fonts;
};

void TraceHandoutTest::initTestCase() {
    fonts = std::make_unique<QTemporaryDir>();
    QVERIFY(fonts->isValid());
}

void TraceHandoutTest::stepTable_data() {
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QStringList>("moveBy");    // per press, empty where there is no move
    QTest::addColumn<QStringList>("alignment"); // per press

    const QStringList none(17, QString());
    QStringList moves = none;
    QStringList alignments = none;
    for (const auto &[step, move, alignment] :
         {std::tuple(1, "7", "7"), std::tuple(2, "2", "9"), std::tuple(8, "3", "12"),
          std::tuple(9, "5", "17")}) {
        moves[step - 1] = move;
        alignments[step - 1] = alignment;
    }
    QTest::newRow("worked example")
        << QByteArrayList{"--latex-document", workedInput, workedSearch} << moves << alignments;
    QStringList blanks = moves;
    for (QString &cell : blanks) {
        cell = cell.isEmpty() ? QString() : QStringLiteral("\\blank");
    }
    QTest::newRow("worked example, worksheet")
        << QByteArrayList{"--latex-document", "--worksheet", workedInput, workedSearch} << blanks
        << blanks;
    // The full run's moves in one row, in order.
    QTest::newRow("full run after one step")
        << QByteArrayList{"--latex-document", "--run-after", "1", workedInput, workedSearch}
        << QStringList{"7", "2, 3, 5"} << QStringList{"7", "9, 12, 17"};
    QTest::newRow("full run after one step, worksheet: a box for each move")
        << QByteArrayList{"--latex-document", "--worksheet", "--run-after", "1",
                          workedInput,        workedSearch}
        << QStringList{"\\blank", "\\blank \\blank \\blank"}
        << QStringList{"\\blank", "\\blank \\blank \\blank"};
    QTest::newRow("not found without a move")
        << QByteArrayList{"--latex-document", "ab", "abc"} << QStringList{""} << QStringList{""};
}

// The presses' table: one row per press, its move-by and alignment cells those of the search
// or blanks in the worksheet, every other cell the same in both.
void TraceHandoutTest::stepTable() {
    QFETCH(QByteArrayList, args);
    QFETCH(QStringList, moveBy);
    QFETCH(QStringList, alignment);

    const Traced t = trace(args);
    QCOMPARE(t.status, 0);
    QCOMPARE(t.err, QByteArray());
    QVERIFY(t.out.startsWith("% "));
    QVERIFY(t.out.contains("\\documentclass[a4paper,11pt]{article}\n"));
    QVERIFY(t.out.endsWith("\\end{document}\n"));
    const QList<QList<QStringList>> tables = longtables(t.out);
    const bool worksheet = args.contains("--worksheet");
    QCOMPARE(tables.size(), worksheet ? 2 : 1);
    const QList<QStringList> &presses = tables.first();
    QCOMPARE(column(presses, 4), moveBy);
    QCOMPARE(column(presses, 5), alignment);

    // The worksheet differs from the document only in its blanks, its answer key and its
    // title and instructions.
    if (worksheet) {
        QByteArrayList plain = args;
        plain.removeAll("--worksheet");
        const QList<QStringList> full = longtables(trace(plain).out).first();
        QCOMPARE(presses.size(), full.size());
        for (qsizetype i = 0; i < presses.size(); ++i) {
            QCOMPARE(presses[i].mid(0, 4), full[i].mid(0, 4));
        }
        QVERIFY(t.out.contains("Name: "));
        QVERIFY(t.out.contains("\\clearpage\n\\section*{Answer key}"));
    } else {
        QVERIFY(!t.out.contains("\\blank &"));
        QVERIFY(!t.out.contains("Answer key"));
    }
}

// The key has every mismatch with its cell, move and alignment.
void TraceHandoutTest::answerKey() {
    const Traced t = trace({"--latex-document", "--worksheet", workedInput, workedSearch});
    QCOMPARE(t.status, 0);
    const QList<QStringList> key = longtables(t.out).value(1);
    const QList<QStringList> expected{
        {"1", "'s' against 'e' at search position 7",
         "Row any other character, column 7: move by 7", "7", "7"},
        {"2", "'p' against 'e' at search position 7", "Row 'p', column 7: move by 2", "2", "9"},
        {"8", "'i' against 'a' at search position 3",
         "Row any other character, column 3: move by 3", "3", "12"},
        {"9", "'x' against 'e' at search position 7", "Row 'x', column 7: move by 5", "5", "17"}};
    QCOMPARE(key, expected);
    QVERIFY(t.out.contains("Outcome: Substring was found. Congratulations!"));
}

void TraceHandoutTest::compiles_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("search");

    // The widest lines: 55 and 7 characters, Latin, Cyrillic, and signs that the typewriter
    // font makes of several glyphs or that TeX gives a meaning.
    const QByteArray latin = QByteArray(48, 'W') + "MMWMMWM";
    QByteArray cyrillic;
    for (int i = 0; i < 11; ++i) {
        cyrillic += "ЖЩШЮМ";
    }
    const QByteArray signs = "«»„“”…№€‰†‡•™§©®°±µ¶·ЂЃѓЉЊЌЋЏђљњќћџўЈ¤Ґ¦Ёё\\{}$&#^_%~\"<>";
    QTest::newRow("Latin, 55 and 7") << latin << QByteArray("MMWMMWM");
    QTest::newRow("Cyrillic, 55 and 7") << cyrillic << QByteArray("ЩШЮМЖЩШ");
    QTest::newRow("signs, 55 and 7") << signs << QByteArray("…‰№$&#~");
    // Many presses: the table runs over pages.
    QTest::newRow("naive wins, over several pages")
        << QByteArray(54, 'a') + "b" << QByteArray("baaaaaa");
}

// Each document, and its worksheet, compiles with pdflatex on A4 without an overfull box or a
// character missing from a font; its first page holds the two lines and nothing reaches into
// the margins; the worksheet's answer key starts a page of its own.
void TraceHandoutTest::compiles() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, search);

    const QString pdflatex = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdflatex.isEmpty() || pdftoppm.isEmpty() || pdftotext.isEmpty()) {
        QSKIP("pdflatex, pdftoppm or pdftotext is not installed");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TEXMFVAR"), fonts->path());

    for (const bool worksheet : {false, true}) {
        QByteArrayList args{"--latex-document", input, search};
        if (worksheet) {
            args.prepend("--worksheet");
        }
        const QString name = worksheet ? "worksheet" : "document";
        const Traced t = trace(args);
        QCOMPARE(t.status, 0);
        QFile tex(dir.filePath(name + ".tex"));
        QVERIFY(tex.open(QIODevice::WriteOnly));
        tex.write(t.out);
        tex.close();

        const Ran compiled =
            run(pdflatex,
                {"-interaction=nonstopmode", "-halt-on-error", "-no-shell-escape", name + ".tex"},
                dir.path(), env);
        QFile logFile(dir.filePath(name + ".log"));
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QByteArray log = logFile.readAll();
        QVERIFY2(compiled.ok, log.right(3000).constData());
        for (const char *complaint : {"Overfull", "Missing character", "LaTeX Warning"}) {
            QVERIFY2(!log.contains(complaint), log.constData());
        }

        const QString pdf = name + ".pdf";
        const Ran page =
            run(pdftoppm, {"-f", "1", "-l", "1", "-r", "72", "-gray", pdf}, dir.path());
        QVERIFY2(page.ok, qPrintable(page.why));
        const Grey first = readPgm(page.out);
        // A4 at 72 pixels to the inch: 595.3 by 841.9 points, rounded up.
        QCOMPARE(first.width, 596);
        QCOMPARE(first.height, 842);
        // Ink only inside the 2 cm margins (57 pixels), the page number below the text apart.
        for (int y = 0; y < first.height; ++y) {
            for (int x = 0; x < first.width; ++x) {
                if (first.dark(x, y)) {
                    QVERIFY2(x >= 56 && x <= 539 && y >= 56,
                             qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
                }
            }
        }
        // The input line's 55 cells: a rule about 476 points long above and below them.
        QVERIFY2(longestRule(first) >= 470, qPrintable(QString::number(longestRule(first))));
        const Ran firstText = run(pdftotext, {"-f", "1", "-l", "1", pdf, "-"}, dir.path());
        QVERIFY(firstText.ok);
        for (const char *part :
             {"The two lines", "Input line (n = 55)", "Search line (m = 7)", "Step by step"}) {
            QVERIFY2(firstText.out.contains(part), part);
        }
        QCOMPARE(firstText.out.contains("Name:"), worksheet);

        const Ran all = run(pdftotext, {pdf, "-"}, dir.path());
        QVERIFY(all.ok);
        const QByteArrayList pages = all.out.split('\f');
        qsizetype key = -1;
        for (qsizetype i = 0; i < pages.size() && key < 0; ++i) {
            key = pages[i].contains("Answer key") ? i : -1;
        }
        if (!worksheet) {
            QVERIFY(!all.out.contains("Answer key"));
            continue;
        }
        QVERIFY2(key > 0, "no answer key after the exercise");
        QVERIFY2(pages[key].trimmed().startsWith("Answer key"), pages[key].constData());
        QVERIFY(!pages[key].contains("Step by step"));
    }
}

QTEST_APPLESS_MAIN(TraceHandoutTest)
#include "tst_tracehandout.moc"
