// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messageboxes.h"
#include "splitlines.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using textfile::LineResult;

namespace {

// Checks textfile::readLine, which returns line k of a file, counted from 1, as raw bytes together
// with a LineResult error code. It also checks testsupport::splitLines, a plain splitter that
// follows the same line rules, and the text a user sees for each way a read fails: ioErrorText
// passed through withFullStop. init gives every test a fresh temporary folder, and fixture writes
// the files there. Some tests lower the descriptor limit or fork a child with lesser rights, and
// these restore or reap what they change before checking.
QByteArray bytesOf(const std::string &s) {
    return QByteArray::fromStdString(s);
}

// Converts lines to QByteArray so that QCOMPARE can compare them and print both sides on a
// mismatch.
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
    void init();

    void splitsLines_data();
    void splitsLines();

    void readsLine_data();
    void readsLine();
    void keepsAtMostMaxKeptLineBytes();
    void stopsAtTheEndOfLineK();
    void readsFromALongFile();
    void readsFifoWithoutWriter();

    void userSeesWhyTheFileFailed_data();
    void userSeesWhyTheFileFailed();
    void userSeesTooManyOpenFiles();
    void userSeesAccessDenied();

private:
    // Writes a fixture file in the temporary folder and returns its path.
    std::string fixture(const QString &name, const QByteArray &content);

    // Replaced in init before each test. The old QTemporaryDir is destroyed, which removes its
    // folder and files, so no test sees another's fixtures.
    std::unique_ptr<QTemporaryDir> dir;
};

void TextfileTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// Uses qFatal rather than QVERIFY because QVERIFY can only return from a void function. Returns
// the encoded local path as std::string, the form readLine takes.
std::string TextfileTest::fixture(const QString &name, const QByteArray &content) {
    const QString path = dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write fixture %s", qPrintable(path));
    }
    return QFile::encodeName(path).toStdString();
}

// An LF ends a line and a final LF adds no empty line. A CR is dropped wherever it stands, so
// "ab\rcd" gives "abcd" and "ab\r\r\ncd" gives "ab", "cd". The count stops at maxLines, and 0
// gives nothing. Other bytes pass unchanged.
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
    QTest::newRow("bytes kept as they are")
        << QByteArray("\xea\xee\xf8\xea\xe0\t\x01\n") << 5 << L{"\xea\xee\xf8\xea\xe0\t\x01"};
}

void TextfileTest::splitsLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLines);
    QFETCH(QList<QByteArray>, lines);

    QCOMPARE(asList(testsupport::splitLines(bytes.toStdString(), maxLines)), lines);
}

// A line past the end of the file and an empty line both give an empty result with ok() true, so a
// caller cannot tell them apart by the result.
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
    // Being kept whole here means maxKeptLineBytes is at least 300.
    QTest::newRow("line longer than 55 bytes kept whole")
        << QByteArray("a\n" + longLine + "\nc\n") << 2 << longLine;
    QTest::newRow("Windows-1251 bytes unchanged")
        << QByteArray("\xea\xee\xf8\xea\xe0\r\n") << 1 << QByteArray("\xea\xee\xf8\xea\xe0");
    QTest::newRow("k = 0 reads nothing") << five << 0 << QByteArray();

    const qsizetype n = qsizetype(textfile::readBufferBytes);
    // The CR is the last byte of the first buffer and its LF the first byte of the next one.
    const QByteArray first(n - 1, 'a');
    QTest::newRow("CR | LF ends line 1") << QByteArray(first + "\r\nnext\n") << 1 << first;
    QTest::newRow("CR | LF, then line 2")
        << QByteArray(first + "\r\nnext\n") << 2 << QByteArray("next");
    QTest::newRow("LF | line 2") << QByteArray(QByteArray(n - 1, 'b') + "\nnext") << 2
                                 << QByteArray("next");
    QTest::newRow("line 2 across the buffers")
        << QByteArray(QByteArray(n - 3, 'c') + "\nxyzw\n") << 2 << QByteArray("xyzw");
}

// Both ioError and ok() are checked, so success is both a zero-error code and a true ok().
void TextfileTest::readsLine() {
    QFETCH(QByteArray, content);
    QFETCH(int, k);
    QFETCH(QByteArray, line);

    const LineResult r = textfile::readLine(fixture("phrases.txt", content), k);
    QCOMPARE(r.ioError, int(textfile::ioOk));
    QVERIFY(r.ok());
    QCOMPARE(bytesOf(r.line), line);
}

// huge is cap plus ten buffers of 'q', with a CR at index 10. The CR is dropped, so exactly cap
// 'q' bytes are kept, and ok() stays true although the line was cut.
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
    content.append(QByteArray(50 * 1024 * 1024, 'z'));
    const LineResult r = textfile::readLine(fixture("phrases.txt", content), 5);
    QVERIFY(r.ok());
    QCOMPARE(bytesOf(r.line), QByteArray("five"));
}

// 100000 lines ending in CR LF. The first five are read back, each without its CR.
void TextfileTest::readsFromALongFile() {
    QByteArray content;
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
    // The FIFO takes the name a fixture would have, in a fresh folder, so nothing exists there
    // yet.
    QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    const LineResult r = textfile::readLine(path.toStdString(), 1);
    QVERIFY(r.ok());
    QCOMPARE(r.line, std::string());
}

// What the Settings dialog's error box says when reading path fails, or "" when it does not.
QString shownFor(const std::string &path) {
    // An empty QString means the read succeeded. A failed read must bring no line, and the marker
    // text makes a failure that does bring one show up in the comparison.
    const LineResult r = textfile::readLine(path, 1);
    if (r.ok()) {
        return QString();
    }
    if (!r.line.empty()) {
        return QStringLiteral("a line came with the error");
    }
    // For a missing file, "File not found" from ioErrorText becomes "File not found.".
    return withFullStop(QString::fromStdString(textfile::ioErrorText(r.ioError)));
}

// The directory-in-the-path, overlong-name and looping-link rows fail the open in different ways,
// yet all three show the same "Invalid filename.".
void TextfileTest::userSeesWhyTheFileFailed_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("shown");

    QTest::newRow("missing file") << "missing"
                                  << "File not found.";
    QTest::newRow("missing folder") << "missing folder"
                                    << "File not found.";
    QTest::newRow("a directory") << "directory"
                                 << "File access denied.";
    QTest::newRow("path through a file") << "through a file"
                                         << "Invalid filename.";
    QTest::newRow("name too long") << "too long"
                                   << "Invalid filename.";
    QTest::newRow("symbolic links in a loop") << "loop"
                                              << "Invalid filename.";
    QTest::newRow("a NUL in the name") << "NUL"
                                       << "Invalid filename.";
    // A socket cannot be opened as a file: a device that is not ready.
    QTest::newRow("a socket") << "socket"
                              << "I/O error 21.";
}

// Each row builds its case in this test's fresh folder. Unless a row sets another path, the path
// is phrases.txt, which does not yet exist, so the "missing" row needs no set-up.
void TextfileTest::userSeesWhyTheFileFailed() {
    QFETCH(QString, way);
    QFETCH(QString, shown);

    const QDir folder(dir->path());
    const auto at = [&folder](const QString &name) {
        return QFile::encodeName(folder.filePath(name)).toStdString();
    };
    std::string path = at(QStringLiteral("phrases.txt"));
    int socketFd = -1;
    if (way == QLatin1String("missing folder")) {
        path = at(QStringLiteral("nowhere/phrases.txt"));
    } else if (way == QLatin1String("directory")) {
        QVERIFY(folder.mkdir(QStringLiteral("phrases.txt")));
    } else if (way == QLatin1String("through a file")) {
        fixture(QStringLiteral("file.txt"), "a\nb\n");
        path = at(QStringLiteral("file.txt/phrases.txt"));
    } else if (way == QLatin1String("too long")) {
        // A single 5000-character component, far past the usual name limit on POSIX file systems.
        path = at(QString(5000, QLatin1Char('n')));
    } else if (way == QLatin1String("loop")) {
        // The relative targets resolve within the folder, so a leads to b and b back to a.
        QCOMPARE(::symlink("b", at(QStringLiteral("a")).c_str()), 0);
        QCOMPARE(::symlink("a", at(QStringLiteral("b")).c_str()), 0);
        path = at(QStringLiteral("a"));
    } else if (way == QLatin1String("NUL")) {
        // phrases.txt exists here. An open that stopped at the NUL would succeed, so the expected
        // text requires readLine to reject the whole string, "\0x" included.
        fixture(QStringLiteral("phrases.txt"), "a\n");
        path.push_back('\0');
        path += "x";
    } else if (way == QLatin1String("socket")) {
        // Binding to the path creates a socket node there, and opening such a node as a file
        // fails.
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The size check keeps the copy inside sun_path. The zeroed address then still ends in a
        // NUL after the path.
        QVERIFY(path.size() < sizeof(address.sun_path));
        std::copy(path.begin(), path.end(), address.sun_path);
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    }
    const QString seen = shownFor(path);
    // The socket is closed before the comparison, because a failing QCOMPARE returns at once and
    // would leave the descriptor open.
    if (socketFd >= 0) {
        ::close(socketFd);
    }
    QCOMPARE(seen, shown);
}

void TextfileTest::userSeesTooManyOpenFiles() {
    const std::string path = fixture(QStringLiteral("phrases.txt"), "a\n");
    // No descriptor left for the process: the soft limit below those already open. Restored
    // before anything is checked.
    rlimit before{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit none = before;
    none.rlim_cur = 0;
    // Nothing between lowering and restoring the limit can return early, so a mismatch never
    // leaves the process with no descriptors.
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const QString seen = shownFor(path);
    const int restored = ::setrlimit(RLIMIT_NOFILE, &before);
    QCOMPARE(restored, 0);
    QCOMPARE(seen, QStringLiteral("Too many open files."));
    // And the same file reads again once descriptors are free.
    QCOMPARE(shownFor(path), QString());
}

void TextfileTest::userSeesAccessDenied() {
    const std::string path = fixture(QStringLiteral("phrases.txt"), "a\n");
    // Only WriteOwner is left, so the owner's read bit is gone.
    QVERIFY(QFile::setPermissions(QString::fromStdString(path), QFileDevice::WriteOwner));
    if (::geteuid() != 0) {
        QCOMPARE(shownFor(path), QStringLiteral("File access denied."));
        return;
    }
    // The superuser reads any file: the reading is done by a child that has given up the
    // superuser's rights for those of nobody, who may enter the folder but not read the file.
    QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ExeOther));
    int pipeFds[2];
    QCOMPARE(::pipe(pipeFds), 0);
    // The child does the read with lesser rights, and sends back its answer through the pipe.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        QByteArray answer = "cannot give up the rights";
        // setgid comes first: once setuid has given up the superuser's rights, changing the group
        // is no longer allowed.
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            answer = shownFor(path).toUtf8();
        }
        // _exit skips the test framework's exit handling in the copied process. Status 0 means the
        // whole answer was written.
        const ssize_t written = ::write(pipeFds[1], answer.constData(), answer.size());
        ::_exit(written == answer.size() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    QByteArray answer;
    char buffer[256];
    // Reads until EOF. EOF comes when the child exits, because the parent has already closed its
    // own write end.
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, got);
    }
    ::close(pipeFds[0]);
    int status = 0;
    // waitpid reaps the child, and the status then shows whether it wrote its whole answer.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(QString::fromUtf8(answer), QStringLiteral("File access denied."));
}

QTEST_APPLESS_MAIN(TextfileTest)
#include "tst_textfile.moc"
