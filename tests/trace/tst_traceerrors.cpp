// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// bm-trace as a real process whose standard output cannot take what it writes: a full device,
// a closed descriptor, a pipe whose reader has gone while SIGPIPE is ignored. The output is
// lost, so the tool must say so and fail.

#include "checkedoutput.h"
#include "workdir.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString program = QStringLiteral(BM_TRACE_PROGRAM);

enum class Sink { DevFull, Closed, BrokenPipe, File };

struct Finished {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs bm-trace with standard output sent to sink. A file sink is read back into out.
Finished run(const QStringList &args, Sink sink) {
    QTemporaryDir dir;
    QProcess process;
    const QString outFile = dir.filePath(QStringLiteral("out"));
    switch (sink) {
    case Sink::DevFull:
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        break;
    case Sink::File:
        process.setStandardOutputFile(outFile);
        break;
    case Sink::Closed:
        process.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
        break;
    case Sink::BrokenPipe:
        process.setChildProcessModifier([] {
            int ends[2];
            if (::pipe(ends) != 0) {
                ::_exit(127);
            }
            ::close(ends[0]);
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[1]);
            ::signal(SIGPIPE, SIG_IGN);
        });
        break;
    }
    process.setProgram(program);
    process.setArguments(args);
    process.start();
    Finished f;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(10000);
        return f;
    }
    f.status = process.exitCode();
    f.err = process.readAllStandardError();
    if (sink == Sink::File) {
        QFile out(outFile);
        if (out.open(QIODevice::ReadOnly)) {
            f.out = out.readAll();
        }
    }
    return f;
}

QByteArray writeError(int err) {
    return QByteArray("bm-trace: write error: ") + std::strerror(err) + "\n";
}

} // namespace

class TraceErrorsTest : public QObject {
    Q_OBJECT

private slots:
    void lostOutputFails_data();
    void lostOutputFails();
    void refusalWritesNothingToLose();
    void bufferPassesEverythingOn();
    void bufferStopsAtTheFirstFailure();
};

void TraceErrorsTest::lostOutputFails_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("sink");
    QTest::addColumn<QByteArray>("err");

    const QList<QPair<const char *, QStringList>> commands = {
        {"table", {"here is a simple example", "example"}},
        {"log", {"--log", "here is a simple example", "example"}},
        {"csv", {"--csv", "a", "a"}},
        {"help", {"--help"}},
        {"version", {"--version"}},
        {"check-phrases", {"--check-phrases", testsupport::dataFile("phrases.txt")}},
    };
    const QList<std::tuple<const char *, Sink, int>> sinks = {
        {"/dev/full", Sink::DevFull, ENOSPC},
        {"closed stdout", Sink::Closed, EBADF},
        {"pipe without reader, SIGPIPE ignored", Sink::BrokenPipe, EPIPE},
    };
    for (const auto &[command, args] : commands) {
        for (const auto &[sinkName, sink, err] : sinks) {
            QTest::addRow("%s to %s", command, sinkName) << args << int(sink) << writeError(err);
        }
        // The same output to a file that takes it: status 0, nothing on stderr.
        QTest::addRow("%s to a file", command) << args << int(Sink::File) << QByteArray();
    }
}

void TraceErrorsTest::lostOutputFails() {
    QFETCH(QStringList, args);
    QFETCH(int, sink);
    QFETCH(QByteArray, err);

    const Finished f = run(args, Sink(sink));
    QCOMPARE(f.err, err);
    QCOMPARE(f.status, err.isEmpty() ? 0 : 1);
    if (Sink(sink) == Sink::File) {
        QVERIFY(!f.out.isEmpty());
        QVERIFY(f.out.endsWith('\n'));
    }
}

void TraceErrorsTest::refusalWritesNothingToLose() {
    // A refused line is told on stderr and nothing goes to stdout, so a closed or full stdout
    // changes nothing.
    for (const Sink sink : {Sink::Closed, Sink::DevFull}) {
        const Finished f = run({"", "a"}, sink);
        QCOMPARE(f.err, QByteArray("bm-trace: Empty substring!\n"));
        QCOMPARE(f.status, 2);
    }
}

void TraceErrorsTest::bufferPassesEverythingOn() {
    // Far more than the buffer holds, in pieces of every size, through a pipe read to the end.
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    QByteArray expected;
    for (int i = 0; expected.size() < 200000; ++i) {
        expected += QByteArray(i % 9000, char('a' + i % 26));
        expected += '\n';
    }
    QByteArray received;
    std::thread reader([&received, fd = ends[0]] {
        char chunk[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
            received.append(chunk, got);
        }
        ::close(fd);
    });
    int error = -1;
    {
        CheckedOutput buffer(ends[1]);
        std::ostream out(&buffer);
        for (qsizetype at = 0, piece = 1; at < expected.size();
             at += piece, piece = piece * 3 % 10007) {
            const qsizetype size = std::min(piece, expected.size() - at);
            if (size == 1) {
                out.put(expected[at]);
            } else {
                out.write(expected.constData() + at, size);
            }
        }
        out.flush();
        QVERIFY(out.good());
        error = buffer.finish();
    }
    reader.join();
    QCOMPARE(error, 0);
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
}

void TraceErrorsTest::bufferStopsAtTheFirstFailure() {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    CheckedOutput buffer(fd);
    std::ostream out(&buffer);
    out << std::string(100000, 'x');
    QVERIFY(out.bad());
    QCOMPARE(buffer.finish(), ENOSPC);
    QCOMPARE(buffer.finish(), ENOSPC);
}

QTEST_GUILESS_MAIN(TraceErrorsTest)
#include "tst_traceerrors.moc"
