// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The built program started the way a user starts it, in places where it cannot show a window
// or is asked for what it does not do: it must end with its one line and its own exit status,
// never by Qt's abort.

#include "version.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString hint =
    QStringLiteral("; run it under a virtual X server: xvfb-run -a bm-visualizer (Debian package "
                   "xvfb)");
const QString usage =
    QStringLiteral("usage: bm-visualizer [--version] [-platform NAME] [-display NAME]\n");

// An X display number with nothing behind it: no socket, abstract or in /tmp/.X11-unix, and no
// lock file. 99 unless a server holds it.
QString deadDisplay() {
    QFile sockets("/proc/net/unix");
    const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : "";
    for (int n = 99;; ++n) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (!listening.contains(socket.toUtf8() + '\n') && !QFile::exists(socket) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
            return QStringLiteral(":%1").arg(n);
        }
    }
}

} // namespace

class TestProgramStart : public QObject {
    Q_OBJECT

private slots:
    void refusedOrAnswered_data();
    void refusedOrAnswered();
};

void TestProgramStart::refusedOrAnswered_data() {
    QTest::addColumn<QStringList>("args");
    // NAME=VALUE entries set for the run, on top of an environment with no display at all.
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString dead = deadDisplay();
    QTest::newRow("no DISPLAY at all")
        << QStringList{} << QStringList{} << 1 << QString()
        << "bm-visualizer: cannot open a display (DISPLAY is not set)" + hint + "\n";
    QTest::newRow("a dead display")
        << QStringList{} << QStringList{"DISPLAY=" + dead} << 1 << QString()
        << "bm-visualizer: cannot open display \"" + dead + "\"" + hint + "\n";
    QTest::newRow("a dead display on the command line")
        << QStringList{"-display", dead} << QStringList{} << 1 << QString()
        << "bm-visualizer: cannot open display \"" + dead + "\"" + hint + "\n";
    QTest::newRow("a garbage DISPLAY")
        << QStringList{} << QStringList{"DISPLAY=no display here"} << 1 << QString()
        << "bm-visualizer: cannot open display \"no display here\"" + hint + "\n";
    QTest::newRow("a garbage screen number")
        << QStringList{} << QStringList{"DISPLAY=:0.x"} << 1 << QString()
        << "bm-visualizer: cannot open display \":0.x\"" + hint + "\n";
    QTest::newRow("QT_QPA_PLATFORM=wayland and no compositor")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=" + dead} << 1
        << QString()
        << "bm-visualizer: cannot open Wayland display \"wayland-0\" (QT_QPA_PLATFORM=wayland); "
           "run it under a virtual X server: QT_QPA_PLATFORM=xcb xvfb-run -a bm-visualizer "
           "(Debian package xvfb)\n";

    QTest::newRow("--version") << QStringList{"--version"} << QStringList{} << 0
                               << QStringLiteral("bm-visualizer " BM_VERSION "\n") << QString();
    QTest::newRow("-reverse") << QStringList{"-reverse"} << QStringList{} << 2 << QString()
                              << usage;
    QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "red.qss"} << QStringList{} << 2
                                 << QString() << usage;
    QTest::newRow("-qwindowgeometry") << QStringList{"-qwindowgeometry", "100x100+0+0"}
                                      << QStringList{} << 2 << QString() << usage;
    QTest::newRow("an argument") << QStringList{"phrases.txt"} << QStringList{} << 2 << QString()
                                 << usage;
}

void TestProgramStart::refusedOrAnswered() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, env);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // An empty runtime folder of its own: no Wayland socket to be found by default.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        environment.remove(name);
    }
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    for (const QString &entry : env) {
        environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(runtime.path());
    program.start(BM_PROGRAM, args);
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program did not end within 10 s");
    }
    const QString gotErr = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit,
             qPrintable("ended by a signal; its stderr: " + gotErr));
    QCOMPARE(gotErr, err);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), out);
    QCOMPARE(program.exitCode(), status);
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
