// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The built program started the way a user starts it, in places where it cannot show a window
// or is asked for what it does not do: it must end with its one line and its own exit status,
// never by Qt's abort.

#include "version.h"
#include "workdir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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

// The exit status of a child that could not be given a /dev of its own.
constexpr int cannotIsolate = 77;

struct Ended {
    bool finished = false; // within 10 s, not by a signal
    int status = -1;
    QString out;
    QString err;
};

// The program started in folder with an environment that has no display at all and env
// (NAME=VALUE entries) on top; inChild runs in the child before the program.
Ended startProgram(const QStringList &args, const QStringList &env, const QString &folder,
                   const std::function<void()> &inChild = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        environment.remove(name);
    }
    // An empty runtime folder of its own: no Wayland socket to be found by default.
    environment.insert("XDG_RUNTIME_DIR", folder);
    for (const QString &entry : env) {
        environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    if (inChild) {
        program.setChildProcessModifier(inChild);
    }
    program.start(BM_PROGRAM, args);
    Ended ended;
    if (!program.waitForStarted()) {
        ended.err = program.errorString();
        return ended;
    }
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
        ended.err = QStringLiteral("the program did not end within 10 s");
        return ended;
    }
    ended.err = QString::fromUtf8(program.readAllStandardError());
    ended.out = QString::fromUtf8(program.readAllStandardOutput());
    ended.finished = program.exitStatus() == QProcess::NormalExit;
    ended.status = program.exitCode();
    return ended;
}

} // namespace

class TestProgramStart : public QObject {
    Q_OBJECT

private slots:
    void refusedOrAnswered_data();
    void refusedOrAnswered();
    void platformCannotStart_data();
    void platformCannotStart();
    void tooFewDescriptors();
    void bareXServer();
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

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const Ended ended = startProgram(args, env, runtime.path());
    QVERIFY2(ended.finished,
             qPrintable("ended by a signal or not at all; its stderr: " + ended.err));
    QCOMPARE(ended.err, err);
    QCOMPARE(ended.out, out);
    QCOMPARE(ended.status, status);
}

void TestProgramStart::platformCannotStart_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("env"); // FOLDER stands for the test's own folder
    QTest::addColumn<QString>("err");     // a regular expression for all of stderr
    // Started with a /dev of its own that holds only null: the plug-in opens a console and
    // looks for a framebuffer there, which must not be the machine's.
    QTest::addColumn<bool>("privateDev");

    const QString installed = QStringLiteral("; the installed ones are ([a-z0-9-]+, )*offscreen(, "
                                             "[a-z0-9-]+)*\\n$");
    QTest::newRow("QT_QPA_PLATFORM=nonesuch")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=nonesuch"}
        << "^bm-visualizer: Qt has no platform plugin \"nonesuch\" "
           "\\(QT_QPA_PLATFORM=nonesuch\\)" +
               installed
        << false;
    QTest::newRow("-platform nonesuch")
        << QStringList{"-platform", "nonesuch"} << QStringList{}
        << "^bm-visualizer: Qt has no platform plugin \"nonesuch\" \\(-platform nonesuch\\)" +
               installed
        << false;
    // The DRM device named in a configuration of the test's own, a file that is not there, so
    // that no device of the machine's is opened.
    QTest::newRow("eglfs with no DRM device")
        << QStringList{}
        << QStringList{"QT_QPA_PLATFORM=eglfs", "QT_QPA_EGLFS_INTEGRATION=eglfs_kms",
                       "QT_QPA_EGLFS_KMS_CONFIG=FOLDER/kms.json"}
        << "^bm-visualizer: the platform \"eglfs\" cannot start: [^\\n]+\\n$" << false;
    QTest::newRow("linuxfb with no framebuffer")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=linuxfb"}
        << "^bm-visualizer: the platform \"linuxfb\" cannot start: [^\\n]+\\n$" << true;
}

// One line and exit status 1, never Qt's abort. A platform that is not installed is named with
// those that are; one that is but cannot start is named with Qt's reason.
void TestProgramStart::platformCannotStart() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, env);
    QFETCH(QString, err);
    QFETCH(bool, privateDev);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile config(folder.filePath("kms.json"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("{ \"device\": \"" + QFile::encodeName(folder.filePath("card0")) + "\" }\n");
    config.close();
    if (env.contains("QT_QPA_PLATFORM=eglfs") &&
        !QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqeglfs.so")) {
        QSKIP("Qt's eglfs plug-in is not installed");
    }
    env.replaceInStrings("FOLDER", folder.path());
    // In the child, before the program: a mount namespace of its own with an empty /dev.
    const auto ownDev = [] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/dev", "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=755") != 0 ||
            ::mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)) != 0) {
            ::_exit(cannotIsolate);
        }
    };
    const Ended ended = startProgram(args, env, folder.path(),
                                     privateDev ? std::function<void()>(ownDev) : nullptr);
    if (privateDev && ended.finished && ended.status == cannotIsolate && ended.err.isEmpty()) {
        QSKIP("no mount namespace with a /dev of its own can be made here (needs root)");
    }
    QVERIFY2(ended.finished,
             qPrintable("ended by a signal or not at all; its stderr: " + ended.err));
    QVERIFY2(QRegularExpression(err).match(ended.err).hasMatch(), qPrintable(ended.err));
    QCOMPARE(ended.status, 1);
}

// With the limit of open files nearly used up, the program says so, not that there is no
// display.
void TestProgramStart::tooFewDescriptors() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // LeakSanitizer, in a build that has it, needs descriptors of its own at the exit.
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    const QString noLeakCheck =
        "ASAN_OPTIONS=" + (sanitizer.isEmpty() ? "" : sanitizer + ":") + "detect_leaks=0";
    const Ended ended =
        startProgram({}, {"DISPLAY=" + deadDisplay(), noLeakCheck}, folder.path(), [] {
            const rlimit limit{12, 12};
            setrlimit(RLIMIT_NOFILE, &limit);
        });
    QVERIFY2(ended.finished,
             qPrintable("ended by a signal or not at all; its stderr: " + ended.err));
    const QRegularExpression line(
        "^bm-visualizer: (no file descriptor is|only 1 file descriptor is|only [0-9] file "
        "descriptors are) left, and starting needs [0-9]+ \\(the limit is 12 open files\\); "
        "raise it with ulimit -n\\n$");
    QVERIFY2(line.match(ended.err).hasMatch(), qPrintable(ended.err));
    QCOMPARE(ended.status, 1);
}

// A bare Xvfb, started without -noreset and with no other client, resets each time its last
// client leaves: the program's display check must not be that last client just before Qt
// connects. The server runs at the lowest priority, as on a busy machine, so that it is slow to
// see a client leave. The test itself never connects: it sees the window in the server's
// framebuffer file, by the colour of its button bar.
void TestProgramStart::bareXServer() {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        QSKIP("Xvfb is not installed (Debian package xvfb)");
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QFile::copy(testsupport::dataFile("arr.bmp"), folder.filePath("arr.bmp")));
    QProcess server;
    server.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::setpriority(PRIO_PROCESS, 0, 19);
    });
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server takes a free display number itself and tells it on standard output.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                        "-br", "-fbdir", folder.path()});
    QVERIFY2(server.waitForStarted(), qPrintable(server.errorString()));
    const auto stopServer = qScopeGuard([&server] {
        server.kill();
        server.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || server.state() != QProcess::Running, 20000);
    const QString display = ":" + QString::fromUtf8(server.readLine()).trimmed();
    QVERIFY2(display.size() > 1, "Xvfb told no display number");
    QFile screen(folder.filePath("Xvfb_screen0"));
    QVERIFY(screen.open(QIODevice::ReadOnly));
    // clMoneyGreen as the framebuffer holds it: blue, green, red.
    const auto windowShown = [&screen] {
        screen.seek(0);
        return screen.readAll().contains("\xC0\xDC\xC0");
    };

    for (int start = 1; start <= 25; ++start) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE", "XAUTHORITY"}) {
            environment.remove(name);
        }
        environment.insert("DISPLAY", display);
        environment.insert("XDG_RUNTIME_DIR", folder.path());
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        program.start(BM_PROGRAM, QStringList{});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QDeadlineTimer deadline(20000);
        while (!windowShown() && program.state() == QProcess::Running && !deadline.hasExpired()) {
            program.waitForFinished(50);
        }
        const bool shown = program.state() == QProcess::Running && windowShown();
        program.kill();
        program.waitForFinished();
        QVERIFY2(shown, qPrintable(QStringLiteral("start %1: %2, exit status %3; its stderr: %4")
                                       .arg(start)
                                       .arg(program.exitStatus() == QProcess::CrashExit
                                                ? "ended by a signal"
                                                : "ended")
                                       .arg(program.exitCode())
                                       .arg(QString::fromUtf8(program.readAllStandardError()))));
        // The server without clients again, and given the moment its reset takes.
        QTRY_VERIFY_WITH_TIMEOUT(!windowShown(), 10000);
        QTest::qWait(200);
    }
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
