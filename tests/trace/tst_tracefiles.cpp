// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// bm-trace as a real process, writing its answers file to what is not a plain new file (a
// device, a FIFO, its own standard output, a file over the size limit) and reading its
// answers from what is not a plain file of answers (a folder, an endless stream). Nothing may
// be replaced that is not a regular file, nothing written may be lost, and every input ends.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QString program = QStringLiteral(BM_TRACE_PROGRAM);

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool underAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool underAddressSanitizer = false;
#endif

// The answers that finish the quiz on abcabd / abd.
const QByteArray answers = "n\n3\n";

QStringList quiz(const QString &answersCsv) {
    return {"--quiz", "--answers-csv", answersCsv, "--force", "abcabd", "abd"};
}

struct Finished {
    int status = -1; // -2: ended by a signal, -1: did not end in time
    QByteArray out;
    QByteArray err;
};

// Runs bm-trace with stdinText on its standard input, or with what inChild sets up. Standard
// output goes to outFile when one is given, to a pipe read here otherwise.
Finished run(const QStringList &args, const QByteArray &stdinText,
             const std::function<void()> &inChild = {}, const QString &outFile = {},
             int timeoutMs = 30000) {
    QProcess process;
    if (!outFile.isEmpty()) {
        process.setStandardOutputFile(outFile);
    }
    if (inChild) {
        process.setChildProcessModifier(inChild);
    }
    process.start(program, args);
    Finished f;
    if (!process.waitForStarted()) {
        return f;
    }
    process.write(stdinText);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(10000);
        return f;
    }
    f.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    f.out = process.readAllStandardOutput();
    f.err = process.readAllStandardError();
    return f;
}

// An answers file with the time of each record left out: runs a second apart differ there.
QByteArray timeless(const QByteArray &text) {
    static const QRegularExpression time(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)"));
    return QString::fromUtf8(text).replace(time, QStringLiteral("(time)")).toUtf8();
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// What kind of file path is, as stat tells without following a link: S_IFCHR, S_IFIFO ...
mode_t kindOf(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A private device node in the scratch folder, a copy of the machine's (major, minor) device;
// empty, with why in skip, when this machine does not allow one to be made or opened there.
QString deviceCopy(const QString &path, mode_t kind, unsigned major, unsigned minor,
                   QString &skip) {
    const QByteArray name = QFile::encodeName(path);
    if (::mknod(name.constData(), kind | 0600, makedev(major, minor)) != 0) {
        skip = QStringLiteral("cannot make a device node here: %1").arg(strerror(errno));
        return {};
    }
    if (kind == S_IFCHR) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            skip = QStringLiteral("a device node here cannot be opened (a nodev mount?): %1")
                       .arg(strerror(errno));
            return {};
        }
        ::close(fd);
    }
    return path;
}

} // namespace

class TraceFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;
    // The quiz's transcript, and the answers file it writes to a new plain file.
    QByteArray transcript;
    QByteArray answersFile;

private slots:
    void initTestCase();
    void answersToANode_data();
    void answersToANode();
    void answersToAFifo();
    void answersToStandardOutput_data();
    void answersToStandardOutput();
    void fileSizeLimit();
    void unreadableAnswers();
    void endlessAnswers();
};

void TraceFilesTest::initTestCase() {
    QVERIFY(scratch.isValid());
    // The endless input's feeder learns from EPIPE that the tool has gone.
    std::signal(SIGPIPE, SIG_IGN);
    const QString plain = scratch.filePath(QStringLiteral("plain.csv"));
    const Finished f = run(quiz(plain), answers);
    QCOMPARE(f.status, 0);
    transcript = f.out;
    answersFile = readAll(plain);
    QVERIFY(transcript.endsWith('\n'));
    QVERIFY(answersFile.startsWith("student,"));
}

void TraceFilesTest::answersToANode_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<unsigned>("major");
    QTest::addColumn<unsigned>("minor");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // NODE stands for the node's path

    // Copies of /dev/null and /dev/full: written in place, the node stays.
    QTest::newRow("a copy of /dev/null") << int(S_IFCHR) << 1u << 3u << 0 << QString();
    QTest::newRow("a copy of /dev/full")
        << int(S_IFCHR) << 1u << 7u << 1
        << "bm-trace: cannot write NODE: No space left on device\n";
    // A block device without a driver behind it, refused before it could be opened.
    QTest::newRow("a block device")
        << int(S_IFBLK) << 0u << 0u << 1
        << "bm-trace: cannot write NODE: it is a block device, and a disk is never written over\n";
}

void TraceFilesTest::answersToANode() {
    QFETCH(int, kind);
    QFETCH(unsigned, major);
    QFETCH(unsigned, minor);
    QFETCH(int, status);
    QFETCH(QString, err);

    QString skip;
    const QString node =
        deviceCopy(scratch.filePath(QString::fromUtf8(QTest::currentDataTag()).replace('/', '_')),
                   mode_t(kind), major, minor, skip);
    if (node.isEmpty()) {
        QSKIP(qPrintable(skip));
    }
    const Finished f = run(quiz(node), answers);
    QCOMPARE(QString::fromUtf8(f.err), QString(err).replace("NODE", node));
    QCOMPARE(f.status, status);
    QCOMPARE(kindOf(node), mode_t(kind));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(node).constData(), &st), 0);
    QCOMPARE(st.st_rdev, makedev(major, minor));
}

void TraceFilesTest::answersToAFifo() {
    const QString fifo = scratch.filePath(QStringLiteral("answers.fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Held open for reading, so the tool's open does not wait; what it writes stays in the
    // FIFO until it is read here.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    const Finished f = run(quiz(fifo), answers);
    QByteArray received(65536, '\0');
    const ssize_t got = ::read(reader, received.data(), received.size());
    ::close(reader);
    QCOMPARE(f.err, QByteArray());
    QCOMPARE(f.status, 0);
    QCOMPARE(kindOf(fifo), mode_t(S_IFIFO));
    QCOMPARE(timeless(received.left(std::max<ssize_t>(got, 0))), timeless(answersFile));
}

void TraceFilesTest::answersToStandardOutput_data() {
    QTest::addColumn<bool>("toFile");
    // /proc/self/fd/1 is where /dev/stdout leads.
    QTest::newRow("standard output into a file") << true;
    QTest::newRow("standard output into a pipe") << false;
}

void TraceFilesTest::answersToStandardOutput() {
    QFETCH(bool, toFile);

    const QString transcriptFile = scratch.filePath(QStringLiteral("transcript.txt"));
    QFile::remove(transcriptFile);
    const Finished f = run(quiz(QStringLiteral("/proc/self/fd/1")), answers, {},
                           toFile ? transcriptFile : QString());
    QCOMPARE(f.err, QByteArray());
    QCOMPARE(f.status, 0);
    // The whole transcript, then the answers after it.
    QCOMPARE(timeless(toFile ? readAll(transcriptFile) : f.out),
             timeless(transcript + answersFile));
    if (toFile) {
        QCOMPARE(kindOf(transcriptFile), mode_t(S_IFREG));
    }
}

// Under a file-size limit, with SIGXFSZ as a shell leaves it: the tool reports what it cannot
// write, and an existing answers file is kept as it was.
void TraceFilesTest::fileSizeLimit() {
    const QString old = scratch.filePath(QStringLiteral("old.csv"));
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the earlier answers\n");
    }
    const auto limited = [] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
    };
    const Finished f = run(quiz(old), answers, limited);
    QCOMPARE(QString::fromUtf8(f.err), "bm-trace: cannot write " + old + ": File too large\n");
    QCOMPARE(f.status, 1);
    QCOMPARE(readAll(old), QByteArray("the earlier answers\n"));
    QCOMPARE(QDir(scratch.path()).entryList({"old.csv*", ".old.csv*"}, QDir::Files | QDir::Hidden),
             QStringList{"old.csv"});
}

// A folder for standard input: a read error, told as one.
void TraceFilesTest::unreadableAnswers() {
    const QString folder = scratch.path();
    const Finished f = run({"--quiz", "abcabd", "abd"}, {}, [folder = QFile::encodeName(folder)] {
        const int fd = ::open(folder.constData(), O_RDONLY);
        ::dup2(fd, STDIN_FILENO);
    });
    QCOMPARE(f.err, QByteArray("bm-trace: cannot read the answers: Is a directory; nothing was "
                               "scored\n"));
    QCOMPARE(f.status, 1);
}

// Zero bytes without end through a pipe, as from /dev/zero: the quiz ends by itself, soon,
// and in little memory (the address space is limited far below what the stream would take,
// except under AddressSanitizer, whose shadow memory alone needs far more).
void TraceFilesTest::endlessAnswers() {
    int ends[2];
    QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
    std::atomic<bool> stop = false;
    std::thread feeder([&stop, fd = ends[1]] {
        const QByteArray zeros(65536, '\0');
        while (!stop && ::write(fd, zeros.constData(), zeros.size()) > 0) {
        }
    });
    const Finished f = run(
        {"--quiz", "abcabd", "abd"}, {},
        [in = ends[0]] {
            ::dup2(in, STDIN_FILENO);
            if (!underAddressSanitizer) {
                const rlimit memory{rlim_t(1) << 30, rlim_t(1) << 30};
                setrlimit(RLIMIT_AS, &memory);
            }
        },
        {}, 60000);
    stop = true;
    ::close(ends[0]);
    feeder.join();
    ::close(ends[1]);
    QCOMPARE(f.err, QByteArray("bm-trace: an answer line ran on for more than 128 MiB without a "
                               "line end, so the input is not answers; nothing was scored\n"));
    QCOMPARE(f.status, 1);
}

QTEST_GUILESS_MAIN(TraceFilesTest)
#include "tst_tracefiles.moc"
