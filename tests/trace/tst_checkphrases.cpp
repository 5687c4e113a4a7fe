// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// bm-trace --check-phrases: phrase files written right and in the wrong encodings.

#include "trace.h"
#include "workdir.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

using namespace Qt::StringLiterals;

namespace {

// The five phrases the shipped phrase file is expected to hold in its first lines, and the text
// that joined() writes in the wrong encodings.
const QStringList phrases = {
    u"Рыжая кошка спит на тёплом подоконнике."_s, u"Утром над рекой стоял густой туман."_s,
    u"Во дворе кошка ловит осенние листья."_s, u"Мальчик читает книгу о далёких звёздах."_s,
    u"Старая кошка знает все секреты дома."_s};

// The first output line when the file is named phrases.txt; windows1251File puts the full path it
// passes in place of that name.
const QByteArray header =
    "phrases.txt: the first 5 lines, read as Windows-1251 as the Settings dialog reads them";

// Each phrase ends with CR LF, the last one too; any encoding name but UTF-16LE gives UTF-8.
QByteArray joined(const char *encoding) {
    const QString text = phrases.join(u"\r\n"_s) + u"\r\n"_s;
    if (qstrcmp(encoding, "UTF-16LE") == 0) {
        QByteArray bytes;
        for (const QChar c : text) {
            // Each QChar is one UTF-16 code unit, written low byte first, which is UTF-16LE with
            // no byte-order mark.
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    return text.toUtf8();
}

struct Checked {
    int status = -1;
    QStringList out;
    QByteArray err;
};

// Extra arguments go before --check-phrases and the file, which is passed in the local 8-bit
// file-name encoding.
Checked check(const QString &file, const QStringList &more = {}) {
    std::vector<std::string> args;
    for (const QString &a : more) {
        args.push_back(a.toStdString());
    }
    args.push_back("--check-phrases");
    args.push_back(QFile::encodeName(file).toStdString());
    std::ostringstream out;
    std::ostringstream err;
    Checked c;
    c.status = runTrace(args, out, err);
    // split always yields at least one item, so last() is there; dropping the empty one after the
    // final line feed turns no output into an empty list.
    c.out = QString::fromStdString(out.str()).split(u'\n');
    if (c.out.last().isEmpty()) {
        c.out.removeLast();
    }
    c.err = QByteArray::fromStdString(err.str());
    return c;
}

} // namespace

class CheckPhrasesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    void write(const QByteArray &bytes);

private slots:
    void init();
    void windows1251File();
    void wrongEncodings_data();
    void wrongEncodings();
    void linesAcceptRefuses();
    void endlessFile();
    void unreadable_data();
    void unreadable();
    void usage_data();
    void usage();
};

// init runs before every test function and all of them share one temporary directory, so a
// phrases.txt or link left by an earlier test is removed; QFile::link in endlessFile would fail if
// the name existed.
void CheckPhrasesTest::init() {
    QVERIFY(dir.isValid());
    QVERIFY(QDir::setCurrent(dir.path()));
    QFile::remove(u"phrases.txt"_s);
}

void CheckPhrasesTest::write(const QByteArray &bytes) {
    QFile out(u"phrases.txt"_s);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The written count is compared so that a short write fails the test here and not later in the
    // check.
    QCOMPARE(out.write(bytes), bytes.size());
}

void CheckPhrasesTest::windows1251File() {
    // The phrase file that comes with the program: every line as it is, nothing to warn of.
    const QString shipped = testsupport::dataFile(QStringLiteral("phrases.txt"));
    const Checked c = check(shipped);
    QCOMPARE(c.status, 0);
    QCOMPARE(c.err, QByteArray());
    // header.mid(11) drops the name "phrases.txt" and keeps the rest from ": the first 5 lines",
    // which then follows the full path.
    QStringList expected = {shipped +
                            QString::fromUtf8(header.mid(QByteArray("phrases.txt").size()))};
    for (qsizetype i = 0; i < phrases.size(); ++i) {
        // Each line shows the phrase and its length in QString characters, which for these phrases
        // equals their Windows-1251 byte count.
        expected.append(
            u"line %1: %2 (%3 characters)"_s.arg(i + 1).arg(phrases[i]).arg(phrases[i].size()));
    }
    QCOMPARE(c.out, expected);
}

void CheckPhrasesTest::wrongEncodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lineOneNotes"); // what follows "line 1: ..."
    QTest::addColumn<QString>("hint");             // the last line

    const QString tooLong = u"  Accept refuses it: \"Too long substring!\""_s;
    const QString utf8 = u"  warning: looks like UTF-8: "_s + phrases[0];
    const QString utf8Mark = u"  warning: starts with a UTF-8 byte-order mark (EF BB BF)"_s;
    QTest::newRow("UTF-8") << joined("UTF-8") << QStringList{tooLong, utf8}
                           << u"  iconv -f UTF-8 -t WINDOWS-1251 utf8.txt > phrases.txt"_s;
    QTest::newRow("UTF-8 with a byte-order mark")
        << "\xEF\xBB\xBF" + joined("UTF-8") << QStringList{tooLong, utf8Mark, utf8}
        << u"  sed '1s/^\\xEF\\xBB\\xBF//' utf8.txt | iconv -f UTF-8 -t WINDOWS-1251 > phrases.txt"_s;
    // The spaces and full stops give UTF-16LE a zero high byte, hence the NUL-byte warning.
    QTest::newRow("UTF-16 with a byte-order mark")
        << "\xFF\xFE" + joined("UTF-16LE")
        << QStringList{tooLong, u"  warning: starts with a UTF-16 byte-order mark (FF FE)"_s,
                       u"  warning: holds NUL bytes, as UTF-16 text does"_s}
        << u"  iconv -f UTF-16 -t WINDOWS-1251 utf16.txt > phrases.txt"_s;
    // Plain ASCII after the mark: only the mark is wrong.
    QTest::newRow("byte-order mark before ASCII")
        << QByteArray("\xEF\xBB\xBFhere is a simple example\r\n") << QStringList{utf8Mark}
        << u"  sed '1s/^\\xEF\\xBB\\xBF//' utf8.txt | iconv -f UTF-8 -t WINDOWS-1251 > phrases.txt"_s;
}

void CheckPhrasesTest::wrongEncodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lineOneNotes);
    QFETCH(QString, hint);

    write(bytes);
    const Checked c = check(u"phrases.txt"_s);
    QCOMPARE(c.status, 1);
    QCOMPARE(c.err, QByteArray());
    // value() gives an empty string past the end, so short output fails a comparison rather than
    // reading out of range.
    QCOMPARE(c.out.value(0), QString::fromUtf8(header));
    QVERIFY2(c.out.value(1).startsWith(u"line 1: "_s), qPrintable(c.out.join('\n')));
    // The line as the dialog shows it: each byte one Windows-1251 character.
    const QString lineOne = c.out.value(1);
    QVERIFY(lineOne.endsWith(u" characters)"_s));
    QCOMPARE(c.out.mid(2, lineOneNotes.size()), lineOneNotes);
    QCOMPARE(c.out.value(c.out.size() - 2),
             u"The Settings dialog reads the file as Windows-1251. Write it so, for example:"_s);
    QCOMPARE(c.out.last(), hint);
}

void CheckPhrasesTest::linesAcceptRefuses() {
    write(QByteArray(60, 'x') + "\r\nshort\r\na\r\n");
    const Checked c = check(u"phrases.txt"_s);
    QCOMPARE(c.status, 0);
    const QString empty = u"  Accept refuses it: \"Empty substring!\""_s;
    QCOMPARE(c.out, (QStringList{QString::fromUtf8(header),
                                 u"line 1: "_s + QString(60, u'x') + u" (60 characters)"_s,
                                 u"  Accept refuses it: \"Too long substring!\""_s,
                                 u"line 2: short (5 characters)"_s, u"line 3: a (1 character)"_s,
                                 u"line 4: (empty)"_s, empty, u"line 5: (empty)"_s, empty}));
}

void CheckPhrasesTest::endlessFile() {
    // Read through the same reader as the dialog: a device without an end comes back.
    QVERIFY(QFile::link(u"/dev/zero"_s, u"phrases.txt"_s));
    const Checked c = check(u"phrases.txt"_s);
    QCOMPARE(c.status, 1);
    QCOMPARE(c.out.value(3), u"  warning: holds NUL bytes, as UTF-16 text does"_s);
    QCOMPARE(c.out.value(4), u"line 2: (empty)"_s);
}

// A missing file and a directory both stop the check before any output.
void CheckPhrasesTest::unreadable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("missing") << u"missing.txt"_s
                             << QByteArray("bm-trace: missing.txt: File not found.\n");
    QTest::newRow("a directory") << u"."_s << QByteArray("bm-trace: .: File access denied.\n");
}

void CheckPhrasesTest::unreadable() {
    QFETCH(QString, name);
    QFETCH(QByteArray, err);

    const Checked c = check(name);
    // Status 2 marks a file that could not be read, apart from status 1 for encoding warnings.
    QCOMPARE(c.status, 2);
    QCOMPARE(c.out, QStringList());
    QCOMPARE(c.err, err);
}

void CheckPhrasesTest::usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");

    // Both the --check-phrases=FILE form and a separate value are taken, as the "twice" row mixes
    // them.
    QTest::newRow("no FILE") << QStringList{"--check-phrases"}
                             << QByteArray("Missing value after '--check-phrases'.");
    QTest::newRow("with lines") << QStringList{"--check-phrases", "phrases.txt", "a", "b"}
                                << QByteArray("--check-phrases takes no INPUT or SEARCH");
    QTest::newRow("with --log") << QStringList{"--log", "--check-phrases=phrases.txt"}
                                << QByteArray("--check-phrases cannot be used with --log");
    QTest::newRow("with --pictures")
        << QStringList{"--pictures", "p", "--check-phrases=phrases.txt"}
        << QByteArray("--check-phrases cannot be used with --pictures");
    QTest::newRow("with --random") << QStringList{"--random", "--check-phrases=phrases.txt"}
                                   << QByteArray("--check-phrases cannot be used with --random");
    QTest::newRow("twice") << QStringList{"--check-phrases=a", "--check-phrases", "b"}
                           << QByteArray("--check-phrases given more than once");
}

void CheckPhrasesTest::usage() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);

    std::vector<std::string> argv;
    for (const QString &a : args) {
        argv.push_back(a.toStdString());
    }
    std::ostringstream out;
    std::ostringstream err;
    QCOMPARE(runTrace(argv, out, err), 2);
    QCOMPARE(out.str(), std::string());
    // Only the start of standard error is held to the message, so usage text may follow it.
    QVERIFY2(QByteArray::fromStdString(err.str()).startsWith("bm-trace: " + message + "\n"),
             err.str().c_str());
}

QTEST_GUILESS_MAIN(CheckPhrasesTest)
#include "tst_checkphrases.moc"
