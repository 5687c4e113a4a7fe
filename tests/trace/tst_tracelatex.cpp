// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cp1251.h"
#include "traced.h"
#include "tracedescribe.h"
#include "traceoutput.h"
#include "tracerecord.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What each escape stands for, for reading a cell back.
const QList<QPair<QString, QString>> escapes{{"\\textbackslash{}", "\\"},
                                             {"\\{", "{"},
                                             {"\\}", "}"},
                                             {"\\$", "$"},
                                             {"\\&", "&"},
                                             {"\\#", "#"},
                                             {"\\_", "_"},
                                             {"\\%", "%"},
                                             {"\\textasciicircum{}", "^"},
                                             {"\\textasciitilde{}", "~"},
                                             {"\\textquotedbl{}", "\""},
                                             {"\\textless{}", "<"},
                                             {"\\textgreater{}", ">"},
                                             {"\\textbar{}", "|"},
                                             {"\\textasciigrave{}", "`"},
                                             {"$\\rightarrow$", "→"},
                                             {"---", "—"},
                                             {"-{}", "-"},
                                             {"'{}", "'"},
                                             {",{}", ","}};

// Reads a LaTeX cell back into the text it prints; a character with a meaning to TeX outside
// an escape, or a ligature pair left as it is, makes it "(not escaped at N)".
QString readBack(const QString &tex) {
    // The text is built left to right; at each position the escapes are tried first, and only when
    // none matches is the single character checked and copied.
    QString text;
    for (qsizetype i = 0; i < tex.size();) {
        bool escaped = false;
        // The first escape that starts at i is taken: its meaning is appended and i jumps past the
        // whole escape, so "\\textbackslash{}" reads back as one backslash and is not checked
        // character by character.
        for (const auto &[escape, meaning] : escapes) {
            if (QStringView(tex).mid(i).startsWith(escape)) {
                text += meaning;
                i += escape.size();
                escaped = true;
                break;
            }
        }
        if (escaped) {
            continue;
        }
        const QChar c = tex[i];
        // A hyphen, quote or comma followed by the same character would let TeX join the pair. For
        // example "a--b" fails with "(not escaped at 1)", while "a-{}-b" passes because "-{}"
        // matches an escape before this check runs. "---" is listed as an escape, so it reads back
        // as "—" rather than failing here.
        const bool ligature = i + 1 < tex.size() && tex[i + 1] == c && QString("-',").contains(c);
        // A raw TeX special fails at its own position; "a{b" gives "(not escaped at 1)".
        if (QString("\\{}$&#^_%~\"<>|`").contains(c) || ligature) {
            return QStringLiteral("(not escaped at %1)").arg(i);
        }
        text += c;
        ++i;
    }
    // An empty cell reads back as an empty string.
    return text;
}

// Hostile search lines, each also the input line, so that every character is compared and
// stands in the table.
const QList<QByteArray> hostileLines{"\\{}$&#^", "_%~\"<>|", "`--'',,", "a--b---", "«»„“”…№",
                                     "€‰†‡•™§",  "©®°±µ¶·",  "ЂЃѓЉЊЌЋ", "Џђљњќћџ", "ўЈ¤Ґ¦Ёё"};

} // namespace

class TraceLatexTest : public QObject {
    Q_OBJECT

private slots:
    void escaping_data();
    void escaping();
    void tabular_data();
    void tabular();
    void compiles();
};

// Each row pairs the plain text with the exact string latexText must give for it.
void TraceLatexTest::escaping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tex");

    QTest::newRow("backslash") << "a\\b"
                               << "a\\textbackslash{}b";
    QTest::newRow("braces") << "{x}"
                            << "\\{x\\}";
    QTest::newRow("dollar, ampersand, hash") << "$&#"
                                             << "\\$\\&\\#";
    QTest::newRow("caret and tilde") << "^~"
                                     << "\\textasciicircum{}\\textasciitilde{}";
    QTest::newRow("underscore and percent") << "_%"
                                            << "\\_\\%";
    QTest::newRow("a double quote, active under babel's Russian") << "\""
                                                                  << "\\textquotedbl{}";
    QTest::newRow("signs that are other glyphs in some encodings")
        << "<|>"
        << "\\textless{}\\textbar{}\\textgreater{}";
    // Every hyphen that is followed by another one gets "{}", and the last one in a run stays
    // bare. So "--" becomes "-{}-" and "---" becomes "-{}-{}-".
    QTest::newRow("dashes stay hyphens") << "a--b---c"
                                         << "a-{}-b-{}-{}-c";
    // A backquote is always written as \textasciigrave{}, even when alone. A quote or comma gets
    // "{}" only when the same character follows it.
    QTest::newRow("quotes stay single") << "''``,,"
                                        << "'{}'\\textasciigrave{}\\textasciigrave{},{},";
    // Single hyphens, quotes and commas pass through unchanged.
    QTest::newRow("one hyphen, one quote, one comma") << "a-b'c,d"
                                                      << "a-b'c,d";
    QTest::newRow("the trace's arrow and dash") << "Shift 0 → 7, —"
                                                << "Shift 0 $\\rightarrow$ 7, ---";
    QTest::newRow("Cyrillic stays UTF-8") << "кошка Ё №"
                                          << "кошка Ё №";
    QTest::newRow("control characters become spaces") << "a\nb\tc"
                                                      << "a b c";
}

// Checks both directions: latexText must give exactly the expected string, and readBack must turn
// that string into the text it prints.
void TraceLatexTest::escaping() {
    QFETCH(QString, text);
    QFETCH(QString, tex);

    QCOMPARE(QString::fromStdString(latexText(text.toStdString())), tex);
    // Control characters print as spaces, so the expected reading replaces them. The replacement
    // is keyed on '\n', which covers the one row with controls: "a\nb\tc" is expected to read back
    // as "a b c".
    QCOMPARE(readBack(tex),
             text.contains('\n') ? QString(text).replace('\n', ' ').replace('\t', ' ') : text);
}

// Each row gives an input line and a search line for the tool.
void TraceLatexTest::tabular_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("search");

    QTest::newRow("worked example")
        << QByteArray("here is a simple example") << QByteArray("example");
    QTest::newRow("Cyrillic") << QByteArray("серая кошка спит") << QByteArray("кошка");
    for (const QByteArray &line : hostileLines) {
        QTest::newRow(line.constData()) << line << line;
    }
    // A search found at the very end of an input full of specials.
    QTest::newRow("specials in a longer input")
        << QByteArray("x&y%z$ {a}_b^c~d#e\\f") << QByteArray("\\f");
}

// The whole output: a booktabs tabular of five columns, one row per press, each cell reading
// back as exactly the text of the plain table.
void TraceLatexTest::tabular() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, search);

    // Runs the tool with --latex and checks that it succeeds and writes nothing to stderr.
    const Traced t = trace({"--latex", input, search});
    QCOMPARE(t.status, 0);
    QCOMPARE(t.err, QByteArray());
    const QStringList lines = linesOf(t.out);
    qsizetype at = 0;
    // Lines starting with '%' before the table are skipped; at is left on the first line of the
    // tabular.
    while (at < lines.size() && lines[at].startsWith('%')) {
        ++at;
    }
    // The header is the table start, \toprule and the column titles, followed by \midrule at at +
    // 3.
    QCOMPARE(lines.mid(at, 3), (QStringList{"\\begin{tabular}{rllll}", "\\toprule",
                                            "Step & Drawn & Comparison & Result & Table cell "
                                            "\\\\"}));
    QCOMPARE(lines.value(at + 3), "\\midrule");
    // The last two lines close the table, so the press rows lie between at + 4 and lines.size() -
    // 2.
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"\\bottomrule", "\\end{tabular}"}));

    // The same search is run in-process on the CP1251 bytes of both lines. Its press descriptions
    // give the expected words for each row.
    const TraceRun run = traceSearch(cp1251::encode(QString::fromUtf8(input)).bytes,
                                     cp1251::encode(QString::fromUtf8(search)).bytes, std::nullopt);
    const std::vector<PressWords> words = describePresses(run);
    const QStringList rows = lines.mid(at + 4, lines.size() - at - 6);
    QCOMPARE(rows.size(), qsizetype(words.size()));
    // An empty word is shown as an em dash; readBack turns "---" back into "—", so the comparison
    // still matches.
    const auto orDash = [](const std::string &text) {
        return text.empty() ? QStringLiteral("—") : QString::fromStdString(text);
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QVERIFY2(rows[i].endsWith(" \\\\"), qPrintable(rows[i]));
        // The three characters " \\" are chopped before splitting on " & ". An escaped ampersand
        // always has a backslash in front of it, so it is never followed by a split.
        const QStringList cells = rows[i].chopped(3).split(" & ");
        const PressWords &w = words[std::size_t(i)];
        const QStringList expected{orDash(w.step), orDash(w.drawn), orDash(w.comparison),
                                   orDash(w.result), orDash(w.tableCell)};
        QCOMPARE(cells.size(), expected.size());
        for (qsizetype c = 0; c < cells.size(); ++c) {
            QCOMPARE(readBack(cells[c]), expected[c]);
        }
    }
}

// With a TeX installation: every hostile table compiles in a document set up as the help says,
// and no character is lost from a font.
void TraceLatexTest::compiles() {
    // Needs a pdflatex on the search path; otherwise the test is skipped rather than failed.
    const QString pdflatex = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
    if (pdflatex.isEmpty()) {
        QSKIP("pdflatex is not installed");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray tables;
    // Every hostile table goes into one body, separated by \par, and a Cyrillic table is added
    // last.
    for (const QByteArray &line : hostileLines) {
        const Traced t = trace({"--latex", line, line});
        QCOMPARE(t.status, 0);
        tables += t.out + "\\par\n";
    }
    tables += trace({"--latex", "серая кошка спит", "кошка"}).out;
    QFile body(dir.filePath("tables.tex"));
    QVERIFY(body.open(QIODevice::WriteOnly));
    body.write(tables);
    body.close();
    QFile doc(dir.filePath("doc.tex"));
    QVERIFY(doc.open(QIODevice::WriteOnly));
    // T2A supplies Cyrillic glyphs, inputenc reads the UTF-8 bytes, babel's Russian makes '"'
    // active, and booktabs supplies \toprule, \midrule and \bottomrule.
    doc.write("\\documentclass{article}\n"
              "\\usepackage[T2A]{fontenc}\n"
              "\\usepackage[utf8]{inputenc}\n"
              "\\usepackage[russian,english]{babel}\n"
              "\\usepackage{booktabs}\n"
              "\\tracinglostchars=3\n" // a character missing from its font stops the run
              "\\begin{document}\n\\input{tables.tex}\n\\end{document}\n");
    doc.close();

    QProcess tex;
    tex.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fonts made on the way stay in the temporary folder.
    env.insert(QStringLiteral("TEXMFVAR"), dir.filePath("texmf-var"));
    tex.setProcessEnvironment(env);
    // With -halt-on-error and nonstopmode, the first error ends the run with a failing exit code
    // instead of waiting at a prompt.
    tex.start(pdflatex,
              {"-interaction=nonstopmode", "-halt-on-error", "-no-shell-escape", "doc.tex"});
    QVERIFY(tex.waitForStarted());
    // Closing stdin means any prompt that does appear gets end of input instead of hanging.
    tex.closeWriteChannel();
    // Two minutes, since font generation can be slow. On timeout the process is killed and reaped
    // before the test fails.
    if (!tex.waitForFinished(120000)) {
        tex.kill();
        tex.waitForFinished();
        QFAIL("pdflatex did not finish");
    }
    QFile log(dir.filePath("doc.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray transcript = log.readAll();
    // On failure the tail of the log, its last 2000 bytes, becomes the message.
    QVERIFY2(tex.exitStatus() == QProcess::NormalExit && tex.exitCode() == 0,
             transcript.right(2000).constData());
    // This also catches a lost character whose report did not end the run.
    QVERIFY2(!transcript.contains("Missing character"), transcript.constData());
    QVERIFY(QFile::exists(dir.filePath("doc.pdf")));
}

QTEST_APPLESS_MAIN(TraceLatexTest)
#include "tst_tracelatex.moc"
