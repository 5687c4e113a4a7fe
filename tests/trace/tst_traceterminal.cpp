// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// bm-trace as a real process writing to a terminal: a pseudo-terminal that the test opens,
// sizes and closes itself. Its output must fit the terminal's width and be what the tool
// writes in the test process for that width; written to a pipe it keeps its whole rows.

#include "traced.h"

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const QString program = QStringLiteral(BM_TRACE_PROGRAM);

struct Finished {
    int status = -1;
    QByteArray out;
};

// Runs bm-trace with its standard output on a new terminal of the given columns; the output
// with the terminal's CR LF line ends turned back into LF.
Finished onTerminal(const QStringList &args, int columns) {
    Finished f;
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 40;
    size.ws_col = static_cast<unsigned short>(columns);
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        qWarning("openpty: %s", std::strerror(errno));
        return f;
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setChildProcessModifier([slave] {
        ::dup2(slave, STDOUT_FILENO);
        ::close(slave);
    });
    process.start();
    ::close(slave);
    // Everything until the terminal reports that the last writer has gone (EIO), or a deadline.
    QByteArray out;
    for (int waited = 0; waited < 30000;) {
        pollfd ready{master, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 100);
        if (polled == 0) {
            waited += 100;
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        out.append(buffer, got);
    }
    ::close(master);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(10000);
        return f;
    }
    f.status = process.exitCode();
    f.out = out.replace("\r\n", "\n");
    return f;
}

} // namespace

class TraceTerminalTest : public QObject {
    Q_OBJECT

private slots:
    void fitsTheTerminal_data();
    void fitsTheTerminal();
    void pipeKeepsWholeRows();
};

void TraceTerminalTest::fitsTheTerminal_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("columns");

    QTest::newRow("worked example, 80 columns")
        << QStringList{"here is a simple example", "example"} << 80;
    QTest::newRow("Cyrillic, 64 columns") << QStringList{"серая кошка спит", "кошка"} << 64;
}

void TraceTerminalTest::fitsTheTerminal() {
    QFETCH(QStringList, args);
    QFETCH(int, columns);

    const Finished f = onTerminal(args, columns);
    QCOMPARE(f.status, 0);
    const QStringList lines = linesOf(f.out);
    QVERIFY(lines.size() > 20);
    for (const QString &line : lines) {
        QVERIFY2(line.size() <= columns, qPrintable(line));
    }
    QByteArrayList utf8;
    for (const QString &a : args) {
        utf8.append(a.toUtf8());
    }
    QCOMPARE(f.out, trace(utf8, {}, columns).out);
}

void TraceTerminalTest::pipeKeepsWholeRows() {
    QProcess process;
    process.start(program, {"here is a simple example", "example"});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    QCOMPARE(out, trace({"here is a simple example", "example"}).out);
    qsizetype widest = 0;
    for (const QString &line : linesOf(out)) {
        widest = std::max(widest, line.size());
    }
    QVERIFY(widest > 120);
}

QTEST_APPLESS_MAIN(TraceTerminalTest)
#include "tst_traceterminal.moc"
