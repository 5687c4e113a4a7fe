// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "launch.h"

#include <QTest>

namespace {

using Action = launch::Arguments::Action;

// Tests the launch module's three decision functions, none of which touches the real machine:
// parseArguments on command lines, choosePlatform on environment strings plus probe callbacks, and
// sessionBusThere on a bus address and runtime folder. Probes come from FakeMachine, whose
// callbacks answer from fixed lists and record every question in order, so tests can check which
// questions were asked as well as the answer. Each test slot is data-driven: its _data twin fills
// QTest rows, and the slot fetches one row and compares. Small helpers convert between QString and
// std::string, with a null QString standing for an absent optional.
std::vector<std::string> strings(const QStringList &list) {
    std::vector<std::string> out;
    for (const QString &s : list) {
        out.push_back(s.toStdString());
    }
    return out;
}

// A null QString gives nullopt, so a row can use QString() to mean "option not given"; any
// non-null string, even an empty one, becomes a present value.
std::optional<std::string> optionalString(const QString &s) {
    return s.isNull() ? std::nullopt : std::optional<std::string>(s.toStdString());
}

// The inverse of optionalString: nullopt becomes a null QString, which compares equal to the rows'
// QString() expectations.
QString fromOptional(const std::optional<std::string> &s) {
    return s ? QString::fromStdString(*s) : QString();
}

// The middle shared by every "cannot open" message in platform_data; each row appends its own
// suggested command and package hint after it.
const QString hint = QStringLiteral("; run it under a virtual X server: ");

// A machine made of lists: the X displays that answer, the socket paths a compositor listens
// on, the platform plug-ins Qt has. Every question asked is recorded.
struct FakeMachine {
    // X display names for which the X probe answers true, such as ":0".
    QStringList xServers;
    // Full socket paths whose existence the socket probe reports, such as
    // "/run/user/1000/wayland-0".
    QStringList sockets;
    // Plug-in names matched exactly, so a row's case matters: "wayland-egl" is found but
    // "Wayland-EGL" is not.
    QStringList plugins;
    // Every probe call, in call order, as "x <display>", "socket <path>", "plugin <name>" or
    // "installed".
    QStringList asked;

    // Returns four callbacks in the order launch::Probes takes them: X display, socket, plug-in,
    // installed list. They capture this, so the machine must outlive the choosePlatform call, as
    // it does in each test here. The installed list is a sorted copy, so {"xcb", "offscreen",
    // "linuxfb", "eglfs"} comes back as eglfs, linuxfb, offscreen, xcb, the order the refusal
    // messages show.
    launch::Probes probes() {
        return {[this](const std::string &d) {
                    asked << "x " + QString::fromStdString(d);
                    return xServers.contains(QString::fromStdString(d));
                },
                [this](const std::string &p) {
                    asked << "socket " + QString::fromStdString(p);
                    return sockets.contains(QString::fromStdString(p));
                },
                [this](const std::string &p) {
                    asked << "plugin " + QString::fromStdString(p);
                    return plugins.contains(QString::fromStdString(p));
                },
                [this] {
                    asked << "installed";
                    QStringList sorted = plugins;
                    sorted.sort();
                    return strings(sorted);
                }};
    }
};

} // namespace

class TestLaunch : public QObject {
    Q_OBJECT

private slots:
    void arguments_data();
    void arguments();
    void platform_data();
    void platform();
    void otherNamedPlatformIsLeftToQt();
    void sessionBus_data();
    void sessionBus();
    void missingPluginIsRefused_data();
    void missingPluginIsRefused();
};

void TestLaunch::arguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");

    // Actions go into an int column, a type QTest already handles, so the enum needs no metatype
    // registration.
    const int run = int(Action::run), version = int(Action::version), usage = int(Action::usage);
    QTest::newRow("no arguments") << QStringList{} << run << QString() << QString();
    QTest::newRow("--version") << QStringList{"--version"} << version << QString() << QString();
    QTest::newRow("-platform") << QStringList{"-platform", "xcb"} << run << "xcb" << QString();
    QTest::newRow("--platform, as Qt allows")
        << QStringList{"--platform", "wayland"} << run << "wayland" << QString();
    QTest::newRow("-display") << QStringList{"-display", ":1"} << run << QString() << ":1";
    // --version still keeps the platform and display given before it; only the action changes.
    QTest::newRow("both, then --version")
        << QStringList{"-platform", "xcb", "--display", ":2", "--version"} << version << "xcb"
        << ":2";
    // Repeated options do not fail: the later value replaces the earlier one.
    QTest::newRow("the last -platform counts, as for Qt")
        << QStringList{"-platform", "xcb", "-platform", "wayland"} << run << "wayland" << QString();

    // Qt's options that would change the fixed window, and everything else.
    for (const char *refused : {"-reverse",
                                "--reverse",
                                "-style",
                                "-stylesheet",
                                "-session",
                                "-qwindowgeometry",
                                "-geometry",
                                "-qwindowtitle",
                                "-title",
                                "-qwindowicon",
                                "-platformtheme",
                                "-platformpluginpath",
                                "-plugin",
                                "-widgetcount",
                                "-nograb",
                                "-sync",
                                "-version",
                                "-v",
                                "--help",
                                "-h",
                                "-",
                                "--",
                                "phrases.txt",
                                "-platform=xcb"}) {
        // Each refused word alone gives usage; the word itself serves as the row name.
        QTest::newRow(refused) << QStringList{refused} << usage << QString() << QString();
    }
    QTest::newRow("-reverse before a word")
        << QStringList{"-reverse", "xcb"} << usage << QString() << QString();
    QTest::newRow("-style with its value")
        << QStringList{"-style", "fusion"} << usage << QString() << QString();
    QTest::newRow("refused after a good option")
        << QStringList{"-platform", "xcb", "-reverse"} << usage << QString() << QString();
    QTest::newRow("-platform without a name")
        << QStringList{"-platform"} << usage << QString() << QString();
    QTest::newRow("-display without a name")
        << QStringList{"--version", "-display"} << usage << QString() << QString();
    // A value that starts with a dash is taken as an option, not as a name, so the pair is
    // refused.
    QTest::newRow("an option for a name")
        << QStringList{"-platform", "-reverse"} << usage << QString() << QString();
    QTest::newRow("an empty name")
        << QStringList{"-platform", ""} << usage << QString() << QString();
    QTest::newRow("an argument after --version")
        << QStringList{"--version", "extra"} << usage << QString() << QString();
}

// Compares platform and display only when parsing succeeded; for usage rows whatever
// parseArguments leaves in those fields is not checked.
void TestLaunch::arguments() {
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(QString, platform);
    QFETCH(QString, display);

    const launch::Arguments parsed = launch::parseArguments(strings(args));
    QCOMPARE(int(parsed.action), action);
    if (parsed.action != Action::usage) {
        QCOMPARE(fromOptional(parsed.platform), platform);
        QCOMPARE(fromOptional(parsed.display), display);
    }
}

// Columns are environment variables, the two command-line options, the three probe lists, and the
// expected outcome. result holds the platform to hand to Qt when run is true, else the error
// message; an empty platform means Qt is left to start what was named.
void TestLaunch::platform_data() {
    QTest::addColumn<QString>("qpaPlatform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("waylandSocket");
    QTest::addColumn<QString>("runtimeDir");
    QTest::addColumn<QString>("platformArg");
    QTest::addColumn<QString>("displayArg");
    QTest::addColumn<QStringList>("xServers");
    QTest::addColumn<QStringList>("sockets");
    QTest::addColumn<QStringList>("plugins");
    QTest::addColumn<bool>("run");
    // The platform handed to Qt when running, else the message.
    QTest::addColumn<QString>("result");

    // Null: toStdString turns it into an empty environment value, and optionalString into an
    // absent option.
    const QString none;
    const QString run = "/run/user/1000";
    // The socket path the probe is asked about when WAYLAND_DISPLAY is relative or unset: runtime
    // folder plus "/wayland-0".
    const QString socket0 = run + "/wayland-0";
    const QStringList both{"xcb", "wayland"};
    const QStringList x0{":0"};

    // Nothing named: X wherever an X server answers, else native Wayland.
    QTest::newRow("X11 desktop") << none << ":0" << none << none << run << none << none << x0
                                 << QStringList{} << both << true << "xcb";
    // Both X and a compositor answer; X is chosen.
    QTest::newRow("Wayland with XWayland: xcb") << none << ":0"
                                                << "wayland-0" << none << run << none << none << x0
                                                << QStringList{socket0} << both << true << "xcb";
    QTest::newRow("Wayland without XWayland")
        << none << none << "wayland-0" << none << run << none << none << QStringList{}
        << QStringList{socket0} << both << true << "wayland";
    // DISPLAY is set but no X server answers at ":5", so the working compositor is used instead.
    QTest::newRow("a stale DISPLAY on Wayland")
        << none << ":5"
        << "wayland-0" << none << run << none << none << QStringList{} << QStringList{socket0}
        << both << true << "wayland";
    QTest::newRow("WAYLAND_DISPLAY unset: wayland-0")
        << none << none << none << none << run << none << none << QStringList{}
        << QStringList{socket0} << both << true << "wayland";
    // An absolute WAYLAND_DISPLAY is probed as a path by itself, so no runtime folder is needed.
    QTest::newRow("an absolute WAYLAND_DISPLAY")
        << none << none << "/srv/compositor" << none << none << none << none << QStringList{}
        << QStringList{"/srv/compositor"} << both << true << "wayland";
    // A handed-over socket descriptor counts as a compositor with no sockets listed and no runtime
    // folder.
    QTest::newRow("a socket handed over in WAYLAND_SOCKET")
        << none << none << none << "3" << none << none << none << QStringList{} << QStringList{}
        << both << true << "wayland";
    QTest::newRow("no xcb plug-in: Wayland although X answers")
        << none << ":0"
        << "wayland-0" << none << run << none << none << x0 << QStringList{socket0}
        << QStringList{"wayland"} << true << "wayland";
    // -display ":1" replaces DISPLAY ":0"; only ":1" answers, so X is still chosen.
    QTest::newRow("-display: that X display")
        << none << ":0" << none << none << run << none << ":1" << QStringList{":1"} << QStringList{}
        << both << true << "xcb";

    // Named platforms are Qt's to start, only checked.
    QTest::newRow("QT_QPA_PLATFORM=wayland with X too")
        << "wayland"
        << ":0"
        << "wayland-0" << none << run << none << none << x0 << QStringList{socket0} << both << true
        << "";
    QTest::newRow("QT_QPA_PLATFORM=xcb")
        << "xcb"
        << ":0" << none << none << run << none << none << x0 << QStringList{} << both << true << "";
    QTest::newRow("QT_QPA_PLATFORM with an option")
        << "xcb:nograb"
        << ":0" << none << none << run << none << none << x0 << QStringList{} << both << true << "";
    // Succeeds only if the name is lowered to "wayland-egl" before the plug-in probe, since the
    // list holds just that spelling.
    QTest::newRow("a plug-in name in capitals")
        << "Wayland-EGL" << none << "wayland-0" << none << run << none << none << QStringList{}
        << QStringList{socket0} << QStringList{"wayland-egl"} << true << "";
    // -platform wayland is checked instead of QT_QPA_PLATFORM xcb; the compositor socket exists,
    // so Qt is left to start it.
    QTest::newRow("-platform outranks QT_QPA_PLATFORM")
        << "xcb" << none << "wayland-0" << none << run << "wayland" << none << QStringList{}
        << QStringList{socket0} << both << true << "";
    QTest::newRow("a list: Qt falls back to the second")
        << "wayland;xcb"
        << ":0" << none << none << run << none << none << x0 << QStringList{} << both << true << "";
    // A list of only empty entries behaves like no setting, so the usual X-first choice applies.
    QTest::newRow("an empty list: as if none were named")
        << ";"
        << ":0" << none << none << run << none << none << x0 << QStringList{} << both << true
        << "xcb";

    // No display.
    QTest::newRow("no display at all")
        << none << none << none << none << run << none << none << QStringList{} << QStringList{}
        << both << false
        << "bm-visualizer: cannot open a display (DISPLAY is not set)" + hint +
               "xvfb-run -a bm-visualizer (Debian package xvfb)";
    QTest::newRow("a dead display") << none << ":99" << none << none << run << none << none
                                    << QStringList{} << QStringList{} << both << false
                                    << "bm-visualizer: cannot open display \":99\"" + hint +
                                           "xvfb-run -a bm-visualizer (Debian package xvfb)";
    QTest::newRow("a dead display and a dead compositor")
        << none << ":99"
        << "wayland-5" << none << run << none << none << QStringList{} << QStringList{} << both
        << false
        << "bm-visualizer: cannot open display \":99\" or Wayland display \"wayland-5\"" + hint +
               "xvfb-run -a bm-visualizer (Debian package xvfb)";
    // An explicit -display that does not answer fails outright, even though a compositor is
    // reachable.
    QTest::newRow("-display that does not answer: no Wayland instead")
        << none << ":0"
        << "wayland-0" << none << run << none << ":1" << x0 << QStringList{socket0} << both << false
        << "bm-visualizer: cannot open display \":1\"" + hint +
               "xvfb-run -a bm-visualizer (Debian package xvfb)";
    QTest::newRow("QT_QPA_PLATFORM=wayland and no compositor")
        << "wayland"
        << ":0" << none << none << run << none << none << x0 << QStringList{} << both << false
        << "bm-visualizer: cannot open Wayland display \"wayland-0\" (QT_QPA_PLATFORM=wayland)" +
               hint + "QT_QPA_PLATFORM=xcb xvfb-run -a bm-visualizer (Debian package xvfb)";
    // The default name "wayland-0" appears in the message; because -platform wayland was given,
    // the suggestion appends -platform xcb, whereas the QT_QPA_PLATFORM=wayland row above prefixes
    // QT_QPA_PLATFORM=xcb.
    QTest::newRow("-platform wayland and no XDG_RUNTIME_DIR")
        << none << none << none << none << none << "wayland" << none << QStringList{}
        << QStringList{} << both << false
        << "bm-visualizer: cannot open Wayland display \"wayland-0\" (-platform wayland, "
           "XDG_RUNTIME_DIR is not set)" +
               hint + "xvfb-run -a bm-visualizer -platform xcb (Debian package xvfb)";
    QTest::newRow("QT_QPA_PLATFORM=xcb and no DISPLAY")
        << "xcb" << none << "wayland-0" << none << run << none << none << QStringList{}
        << QStringList{socket0} << both << false
        << "bm-visualizer: cannot open a display (QT_QPA_PLATFORM=xcb, DISPLAY is not set)" + hint +
               "xvfb-run -a bm-visualizer (Debian package xvfb)";
    // With no xcb plug-in the suggestion names both packages, because the virtual X server would
    // need that plug-in too.
    QTest::newRow("no display and no xcb plug-in")
        << none << none << none << none << run << none << none << QStringList{} << QStringList{}
        << QStringList{"wayland"} << false
        << "bm-visualizer: cannot open a display (DISPLAY is not set)" + hint +
               "xvfb-run -a bm-visualizer (Debian packages xvfb and qt6-qpa-plugins)";

    // No plug-in.
    QTest::newRow("neither plug-in, with XWayland")
        << none << ":0"
        << "wayland-0" << none << run << none << none << x0 << QStringList{socket0} << QStringList{}
        << false
        << "bm-visualizer: Qt has no platform plugin for X11 (display \":0\") or Wayland "
           "(display \"wayland-0\"); install the Debian package qt6-qpa-plugins or qt6-wayland";
    QTest::newRow("no Wayland plug-in on native Wayland")
        << none << none << "wayland-0" << none << run << none << none << QStringList{}
        << QStringList{socket0} << QStringList{"xcb"} << false
        << "bm-visualizer: Qt has no platform plugin for Wayland (display \"wayland-0\"); "
           "install the Debian package qt6-wayland";
    QTest::newRow("QT_QPA_PLATFORM=xcb without its plug-in")
        << "xcb"
        << ":0" << none << none << run << none << none << x0 << QStringList{}
        << QStringList{"wayland"} << false
        << "bm-visualizer: Qt has no platform plugin for X11 (display \":0\") "
           "(QT_QPA_PLATFORM=xcb); install the Debian package qt6-qpa-plugins";
}

// Builds Arguments and Environment from the row and runs choosePlatform against the fake probes.
// Environment fields are filled in column order: QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY,
// WAYLAND_SOCKET, runtime folder.
void TestLaunch::platform() {
    QFETCH(QString, qpaPlatform);
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, waylandSocket);
    QFETCH(QString, runtimeDir);
    QFETCH(QString, platformArg);
    QFETCH(QString, displayArg);
    QFETCH(QStringList, xServers);
    QFETCH(QStringList, sockets);
    QFETCH(QStringList, plugins);
    QFETCH(bool, run);
    QFETCH(QString, result);

    launch::Arguments args;
    args.platform = optionalString(platformArg);
    args.display = optionalString(displayArg);
    const launch::Environment env{qpaPlatform.toStdString(), display.toStdString(),
                                  waylandDisplay.toStdString(), waylandSocket.toStdString(),
                                  runtimeDir.toStdString()};
    // Row lists fill the three probe lists; asked starts empty.
    FakeMachine machine{xServers, sockets, plugins, {}};
    const launch::Decision decision = launch::choosePlatform(args, env, machine.probes());
    QCOMPARE(decision.run, run);
    // A single expected string serves both outcomes: the platform when running, the message
    // otherwise.
    QCOMPARE(QString::fromStdString(run ? decision.platform : decision.message), result);
    if (run) {
        // A decision to run must carry no message alongside it.
        QVERIFY(decision.message.empty());
    }
}

// offscreen, minimal, vnc ... are started as named, with only their plug-in looked for: the
// tests themselves run on offscreen with no display at all.
void TestLaunch::otherNamedPlatformIsLeftToQt() {
    // Each name goes into QT_QPA_PLATFORM with every other variable empty; the loop includes a
    // list and a name with options.
    for (const char *named : {"offscreen", "minimal", "vnc:size=800x600", "wayland;offscreen"}) {
        // Built inside the loop, so asked is fresh for each name and the count below covers only
        // that name's probes.
        FakeMachine machine{{}, {}, {"offscreen", "minimal", "vnc", "xcb"}, {}};
        launch::Arguments args;
        const launch::Decision decision =
            launch::choosePlatform(args, {named, {}, {}, {}, {}}, machine.probes());
        QVERIFY2(decision.run, named);
        QCOMPARE(QString::fromStdString(decision.platform), QString());
        // Exactly one question, and a plug-in one: no display or socket is probed for these
        // platforms.
        QCOMPARE(machine.asked.size(), 1);
        QVERIFY2(machine.asked.first().startsWith("plugin "), qPrintable(machine.asked.first()));
    }
}

// The messages show how names are reported: options after ':' dropped ("nonesuch:size=1x1" becomes
// "nonesuch"), names lowered ("Other" becomes "other"), the setting quoted as given, and the
// installed plug-ins sorted. With none installed, a package suggestion replaces the list.
void TestLaunch::missingPluginIsRefused_data() {
    QTest::addColumn<QString>("qpaPlatform");
    QTest::addColumn<QString>("platformArg");
    QTest::addColumn<QStringList>("plugins");
    QTest::addColumn<QString>("message");

    const QStringList installed{"xcb", "offscreen", "linuxfb", "eglfs"};
    QTest::newRow("QT_QPA_PLATFORM")
        << "nonesuch" << QString() << installed
        << "bm-visualizer: Qt has no platform plugin \"nonesuch\" (QT_QPA_PLATFORM=nonesuch); "
           "the installed ones are eglfs, linuxfb, offscreen, xcb";
    // xcb is installed, but -platform outranks QT_QPA_PLATFORM, so only the missing name is
    // checked and reported.
    QTest::newRow("-platform, with an option")
        << "xcb"
        << "nonesuch:size=1x1" << installed
        << "bm-visualizer: Qt has no platform plugin \"nonesuch\" (-platform nonesuch:size=1x1); "
           "the installed ones are eglfs, linuxfb, offscreen, xcb";
    QTest::newRow("a list of missing ones")
        << "nonesuch;Other" << QString() << installed
        << "bm-visualizer: Qt has no platform plugin \"nonesuch\" or \"other\" "
           "(QT_QPA_PLATFORM=nonesuch;Other); the installed ones are eglfs, linuxfb, offscreen, "
           "xcb";
    QTest::newRow("none installed")
        << "offscreen" << QString() << QStringList{}
        << "bm-visualizer: Qt has no platform plugin \"offscreen\" (QT_QPA_PLATFORM=offscreen); "
           "none is installed: install the Debian package qt6-qpa-plugins";
}

void TestLaunch::missingPluginIsRefused() {
    QFETCH(QString, qpaPlatform);
    QFETCH(QString, platformArg);
    QFETCH(QStringList, plugins);
    QFETCH(QString, message);

    // An answering X display at ":0" rules out a display failure, so the refusal can only come
    // from the plug-in check.
    FakeMachine machine{{":0"}, {}, plugins, {}};
    launch::Arguments args;
    args.platform = optionalString(platformArg);
    const launch::Decision decision = launch::choosePlatform(
        args, {qpaPlatform.toStdString(), ":0", {}, {}, {}}, machine.probes());
    QVERIFY(!decision.run);
    QCOMPARE(QString::fromStdString(decision.message), message);
    // Nothing but plug-ins asked: a display does not matter to a platform that is not there.
    for (const QString &question : machine.asked) {
        QVERIFY2(question.startsWith("plugin ") || question == "installed", qPrintable(question));
    }
}

// asked lists the socket paths probed, in order: none when the address is already set, and none
// without a runtime folder, even if the socket would exist.
void TestLaunch::sessionBus_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("runtimeDir");
    QTest::addColumn<QStringList>("sockets");
    QTest::addColumn<bool>("there");
    QTest::addColumn<QStringList>("asked");

    const QString address = QStringLiteral("unix:path=/run/user/1000/bus");
    const QString runtime = QStringLiteral("/run/user/1000");
    const QStringList socket{runtime + "/bus"};
    QTest::newRow("named in the environment")
        << address << runtime << QStringList{} << true << QStringList{};
    QTest::newRow("the user bus socket") << QString() << runtime << socket << true << socket;
    QTest::newRow("neither: xvfb-run, ssh -X")
        << QString() << runtime << QStringList{} << false << socket;
    QTest::newRow("no runtime folder")
        << QString() << QString() << socket << false << QStringList{};
}

void TestLaunch::sessionBus() {
    QFETCH(QString, address);
    QFETCH(QString, runtimeDir);
    QFETCH(QStringList, sockets);
    QFETCH(bool, there);
    QFETCH(QStringList, asked);
    // Default-constructed, with only the two fields sessionBusThere reads in these rows set.
    launch::Environment env;
    env.runtimeDir = runtimeDir.toStdString();
    env.sessionBus = address.toStdString();
    QStringList looked;
    // The probe records each path asked for and answers from the row's socket list, so the test
    // checks both the result and the questions.
    const bool found = launch::sessionBusThere(env, [&](const std::string &path) {
        looked << QString::fromStdString(path);
        return sockets.contains(QString::fromStdString(path));
    });
    QCOMPARE(found, there);
    QCOMPARE(looked, asked);
}

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
