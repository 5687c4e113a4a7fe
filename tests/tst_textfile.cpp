// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "splitlines.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

using textfile::LineResult;

namespace {

// Copies the bytes unchanged, so non-UTF-8 content compares byte for byte.
QByteArray bytesOf(const std::string &s) {
    return QByteArray::fromStdString(s);
}

QList<QByteArray> asList(const std::vector<std::string> &lines) {
    QList<QByteArray> list;
    for (const std::string &line : lines) {
        list.append(bytesOf(line));
    }
    return list;
}

} // namespace

class TextfileTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so every test gets a new, empty temporary folder, and the
    // folder from the previous test is deleted when the pointer is replaced.
    void init();

    void splitsLines_data();
    void splitsLines();

    void readsLine_data();
    void readsLine();
    void keepsAtMostMaxKeptLineBytes();
    void stopsAtTheEndOfLineK();
    void readsFromALongFile();
    void readsFifoWithoutWriter();

    void reportsErrors_data();
    void reportsErrors();
    void reportsUnreadableFile();

    void mapsErrno_data();
    void mapsErrno();
    void namesErrors_data();
    void namesErrors();

private:
    // Writes a fixture file in the temporary folder and returns its path.
    std::string fixture(const QString &name, const QByteArray &content);

    // Files written here are deleted with the folder.
    std::unique_ptr<QTemporaryDir> dir;
};

void TextfileTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// A write that fails or is short ends the whole run with qFatal. The returned path is in the local
// file-name encoding.
std::string TextfileTest::fixture(const QString &name, const QByteArray &content) {
    const QString path = dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write fixture %s", qPrintable(path));
    }
    return QFile::encodeName(path).toStdString();
}

// Rows cover the line-end rules. LF and CR LF each end a line, and a lone CR is dropped, so ab\rcd
// gives abcd. A final line end adds no empty line. Input past maxLines is cut off, and zero
// maxLines gives no lines.
void TextfileTest::splitsLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QList<QByteArray>>("lines");

    using L = QList<QByteArray>;
    QTest::newRow("LF") << QByteArray("one\ntwo\n") << 5 << L{"one", "two"};
    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << 5 << L{"one", "two"};
    QTest::newRow("mixed endings")
        << QByteArray("one\r\ntwo\nthree") << 5 << L{"one", "two", "three"};
    QTest::newRow("lone CR inside a line") << QByteArray("ab\rcd\nef") << 5 << L{"abcd", "ef"};
    QTest::newRow("CR CR LF") << QByteArray("ab\r\r\ncd") << 5 << L{"ab", "cd"};
    QTest::newRow("no final line end") << QByteArray("a\nb") << 5 << L{"a", "b"};
    QTest::newRow("final line end") << QByteArray("a\n") << 5 << L{"a"};
    QTest::newRow("empty input") << QByteArray() << 5 << L{};
    QTest::newRow("only LF") << QByteArray("\n") << 5 << L{""};
    QTest::newRow("empty lines kept") << QByteArray("\n\nx\n") << 5 << L{"", "", "x"};
    QTest::newRow("cut at maxLines")
        << QByteArray("1\n2\n3\n4\n5\n6\n7\n") << 5 << L{"1", "2", "3", "4", "5"};
    QTest::newRow("zero maxLines") << QByteArray("1\n2\n") << 0 << L{};
    // Non-ASCII bytes, a tab and a control byte pass through unchanged.
    QTest::newRow("bytes kept as they are")
        << QByteArray("\xea\xee\xf8\xea\xe0\t\x01\n") << 5 << L{"\xea\xee\xf8\xea\xe0\t\x01"};
}

void TextfileTest::splitsLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLines);
    QFETCH(QList<QByteArray>, lines);

    QCOMPARE(asList(testsupport::splitLines(bytes.toStdString(), maxLines)), lines);
}

// k counts lines from 1. A missing line, an empty line k and k = 0 all give an empty line with no
// error.
void TextfileTest::readsLine_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("line");

    const QByteArray five = "first\nsecond\nthird\nfourth\nfifth\nsixth\n";
    QTest::newRow("k = 1") << five << 1 << QByteArray("first");
    QTest::newRow("k = 2") << five << 2 << QByteArray("second");
    QTest::newRow("k = 3") << five << 3 << QByteArray("third");
    QTest::newRow("k = 4") << five << 4 << QByteArray("fourth");
    QTest::newRow("k = 5") << five << 5 << QByteArray("fifth");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\nc\r\n") << 2 << QByteArray("b");
    QTest::newRow("CR LF, last line") << QByteArray("a\r\nb\r\nc\r\n") << 3 << QByteArray("c");
    QTest::newRow("lone CR dropped") << QByteArray("a\rb\nc\rd\n") << 2 << QByteArray("cd");
    QTest::newRow("lone CR does not end a line") << QByteArray("a\rb\rc\n") << 2 << QByteArray();
    QTest::newRow("no final line end") << QByteArray("a\nb") << 2 << QByteArray("b");
    QTest::newRow("fewer than k lines") << QByteArray("a\nb") << 3 << QByteArray();
    QTest::newRow("final LF adds no line") << QByteArray("a\n") << 2 << QByteArray();
    QTest::newRow("empty file") << QByteArray() << 1 << QByteArray();
    QTest::newRow("empty line k") << QByteArray("a\n\nc\n") << 2 << QByteArray();
    const QByteArray longLine(300, 'x');
    QTest::newRow("line longer than 55 bytes kept whole")
        << QByteArray("a\n" + longLine + "\nc\n") << 2 << longLine;
    QTest::newRow("Windows-1251 bytes unchanged")
        << QByteArray("\xea\xee\xf8\xea\xe0\r\n") << 1 << QByteArray("\xea\xee\xf8\xea\xe0");
    QTest::newRow("k = 0 reads nothing") << five << 0 << QByteArray();

    // With n bytes per buffer, n−1 bytes of a put the CR at index n−1, the last byte of the first
    // buffer, and its LF at index n.
    const qsizetype n = qsizetype(textfile::readBufferBytes);
    // The CR is the last byte of the first buffer and its LF the first byte of the next one.
    const QByteArray first(n - 1, 'a');
    QTest::newRow("CR | LF ends line 1") << QByteArray(first + "\r\nnext\n") << 1 << first;
    QTest::newRow("CR | LF, then line 2")
        << QByteArray(first + "\r\nnext\n") << 2 << QByteArray("next");
    QTest::newRow("LF | line 2") << QByteArray(QByteArray(n - 1, 'b') + "\nnext") << 2
                                 << QByteArray("next");
    // The LF is at index n−3, so xy ends the first buffer and zw begins the second; the line must
    // be joined across the boundary.
    QTest::newRow("line 2 across the buffers")
        << QByteArray(QByteArray(n - 3, 'c') + "\nxyzw\n") << 2 << QByteArray("xyzw");
}

void TextfileTest::readsLine() {
    QFETCH(QByteArray, content);
    QFETCH(int, k);
    QFETCH(QByteArray, line);

    // Each row writes its own phrases.txt fixture into the fresh folder.
    const LineResult r = textfile::readLine(fixture("phrases.txt", content), k);
    QCOMPARE(r.ioError, int(textfile::ioOk));
    QVERIFY(r.ok());
    QCOMPARE(bytesOf(r.line), line);
}

// The line has cap plus ten buffers of bytes, with a CR at index 10. Since the CR is dropped, the
// cap bytes kept are cap plus one raw bytes.
void TextfileTest::keepsAtMostMaxKeptLineBytes() {
    const qsizetype cap = qsizetype(textfile::maxKeptLineBytes);
    QByteArray huge(cap + 10 * qsizetype(textfile::readBufferBytes), 'q');
    // A CR inside the kept part is dropped and does not count.
    huge[10] = '\r';
    const LineResult r =
        textfile::readLine(fixture("phrases.txt", "one\n" + huge + "\nthree\n"), 2);
    QVERIFY(r.ok());
    QCOMPARE(qsizetype(r.line.size()), cap);
    QCOMPARE(bytesOf(r.line), QByteArray(cap, 'q'));

    // The skipped rest of the long line does not disturb the count of lines.
    const LineResult after =
        textfile::readLine(fixture("phrases2.txt", "one\n" + huge + "\nthree\n"), 3);
    QVERIFY(after.ok());
    QCOMPARE(bytesOf(after.line), QByteArray("three"));
}

void TextfileTest::stopsAtTheEndOfLineK() {
    // A 50 MB sixth line: reading line 5 must not gather it.
    QByteArray content = "1\n2\n3\n4\nfive\n";
    // The 50 MiB sixth line has no final LF.
    content.append(QByteArray(50 * 1024 * 1024, 'z'));
    const LineResult r = textfile::readLine(fixture("phrases.txt", content), 5);
    QVERIFY(r.ok());
    QCOMPARE(bytesOf(r.line), QByteArray("five"));
}

void TextfileTest::readsFromALongFile() {
    QByteArray content;
    // 100,000 CR LF lines, of which only the first five are read.
    for (int i = 1; i <= 100000; ++i) {
        content += "phrase number " + QByteArray::number(i) + "\r\n";
    }
    const std::string path = fixture("phrases.txt", content);
    for (int k = 1; k <= 5; ++k) {
        const LineResult r = textfile::readLine(path, k);
        QVERIFY(r.ok());
        QCOMPARE(bytesOf(r.line), "phrase number " + QByteArray::number(k));
    }
}

void TextfileTest::readsFifoWithoutWriter() {
    // Opening must not wait for a writer; with none, the FIFO reads as an empty file.
    const QByteArray path = QFile::encodeName(dir->filePath("phrases.txt"));
    // Requires a POSIX system. The FIFO takes the place of phrases.txt at the same path.
    QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    const LineResult r = textfile::readLine(path.toStdString(), 1);
    QVERIFY(r.ok());
    QCOMPARE(r.line, std::string());
}

// Codes follow the errno mapping below. A missing file or folder gives 2, a path through a regular
// file or a 5000-byte name gives 3, and a directory gives 5.
void TextfileTest::reportsErrors_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ioError");
    QTest::addColumn<QString>("text");

    QTest::newRow("missing file") << "missing.txt" << 2 << "File not found";
    QTest::newRow("missing folder") << "nowhere/phrases.txt" << 2 << "File not found";
    QTest::newRow("a directory") << "folder" << 5 << "File access denied";
    QTest::newRow("path through a file") << "file.txt/x" << 3 << "Invalid filename";
    QTest::newRow("name too long") << QString(5000, 'n') << 3 << "Invalid filename";
}

void TextfileTest::reportsErrors() {
    QFETCH(QString, name);
    QFETCH(int, ioError);
    QFETCH(QString, text);

    // The fixtures are created for every row; because init gives each row a new folder, they never
    // clash.
    fixture("file.txt", "a\nb\n");
    QVERIFY(QDir(dir->path()).mkdir("folder"));

    const std::string path = QFile::encodeName(dir->filePath(name)).toStdString();
    const LineResult r = textfile::readLine(path, 1);
    QCOMPARE(r.ioError, ioError);
    QVERIFY(!r.ok());
    QCOMPARE(r.line, std::string());
    QCOMPARE(QString::fromStdString(textfile::ioErrorText(r.ioError)), text);
}

void TextfileTest::reportsUnreadableFile() {
    const std::string path = fixture("phrases.txt", "a\n");
    // Leaves only write permission for the owner. A user who can read the file anyway, such as
    // root, makes the test skip.
    QVERIFY(QFile::setPermissions(QString::fromStdString(path), QFileDevice::WriteOwner));
    QFile probe(QString::fromStdString(path));
    if (probe.open(QIODevice::ReadOnly)) {
        QSKIP("this user can read a file without read permission");
    }
    const LineResult r = textfile::readLine(path, 1);
    QCOMPARE(r.ioError, int(textfile::ioAccessDenied));
    QCOMPARE(r.line, std::string());
}

// Rows group errno values by the code they map to, and any errno not listed, such as ENOSPC or
// EOVERFLOW, gives 31.
void TextfileTest::mapsErrno_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("ioError");

    QTest::newRow("ENOENT") << ENOENT << 2;
    QTest::newRow("ENOTDIR") << ENOTDIR << 3;
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 3;
    QTest::newRow("ELOOP") << ELOOP << 3;
    QTest::newRow("EINVAL") << EINVAL << 3;
    QTest::newRow("EMFILE") << EMFILE << 4;
    QTest::newRow("ENFILE") << ENFILE << 4;
    QTest::newRow("EACCES") << EACCES << 5;
    QTest::newRow("EPERM") << EPERM << 5;
    QTest::newRow("EISDIR") << EISDIR << 5;
    QTest::newRow("EROFS") << EROFS << 5;
    QTest::newRow("EIO") << EIO << 30;
    QTest::newRow("EBUSY") << EBUSY << 32;
    QTest::newRow("ETXTBSY") << ETXTBSY << 32;
    QTest::newRow("ENXIO") << ENXIO << 21;
    QTest::newRow("ENODEV") << ENODEV << 21;
    QTest::newRow("ENOMEM") << ENOMEM << 8;
    QTest::newRow("ENOSPC, anything else") << ENOSPC << 31;
    QTest::newRow("EOVERFLOW, anything else") << EOVERFLOW << 31;
}

void TextfileTest::mapsErrno() {
    QFETCH(int, err);
    QFETCH(int, ioError);

    QCOMPARE(textfile::ioErrorFromErrno(err), ioError);
}

// Codes 2 to 5 and 100 have their own names; any other code is written as I/O error followed by
// the number.
void TextfileTest::namesErrors_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("2") << 2 << "File not found";
    QTest::newRow("3") << 3 << "Invalid filename";
    QTest::newRow("4") << 4 << "Too many open files";
    QTest::newRow("5") << 5 << "File access denied";
    QTest::newRow("100") << 100 << "Read beyond end of file";
    QTest::newRow("30") << 30 << "I/O error 30";
    QTest::newRow("32") << 32 << "I/O error 32";
}

void TextfileTest::namesErrors() {
    QFETCH(int, code);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(textfile::ioErrorText(code)), text);
}

// No QApplication is created: these tests use only files and plain data.
QTEST_APPLESS_MAIN(TextfileTest)
#include "tst_textfile.moc"
