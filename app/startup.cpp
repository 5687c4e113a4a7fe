// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

#include "application.h"
#include "launch.h"

#include <QIcon>

#include <sys/stat.h>

namespace {

// The program draws every colour and font it shows itself and never asks the desktop for one.
// Without this, a desktop such as GNOME, XFCE or MATE (XDG_CURRENT_DESKTOP) makes Qt load that
// desktop's platform theme plug-in (GTK) where one is installed, which costs tens of
// milliseconds and over ten MiB at every start, and would take the colours and fonts from it.
// A theme asked for by name in QT_QPA_PLATFORMTHEME is still loaded. Runs before the
// application object exists.
int &withoutDesktopTheme(int &argc) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME")) {
        QGuiApplication::setDesktopSettingsAware(false);
    }
    return argc;
}

bool isSocket(const std::string &path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Qt 6.4 reads the accessibility switches (org.a11y.Status IsEnabled and ScreenReaderEnabled)
// once, when the accessibility bus service appears, and never follows their changes: a screen
// reader started after the program would never find it. The program therefore joins the
// accessibility bus whenever the desktop's session bus is there, as GTK programs do; the bridge
// sends only the events that some client listens for, so without a screen reader little goes
// over the bus. A value set by the user is left alone.
//
// Where no session bus is there (an X display of xvfb-run or ssh -X), Qt would still ask
// libdbus for one, for the accessibility bridge and the global menu, and libdbus would start
// one of its own (dbus-launch --autolaunch) that stays running after the program and its X
// server are gone. "disabled:" is an address libdbus cannot connect to, so it starts nothing,
// and the program runs without D-Bus. Runs before the application object exists.
int &withAccessibilityBus(int &argc) {
    launch::Environment env;
    env.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    env.sessionBus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").toStdString();
    if (!launch::sessionBusThere(env, isSocket)) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        return argc;
    }
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    return argc;
}

} // namespace

Program::Application::Application(int &argc, char **argv)
    : QApplication(withAccessibilityBus(withoutDesktopTheme(argc)), argv) {
    application::setTitle(
        QStringLiteral("The Boyer-Moore Fast String Searching Algorithm Visualizer"));
    // The icon is a resource of a static library: register it before the first use.
    Q_INIT_RESOURCE(resources);
    setWindowIcon(QIcon(QStringLiteral(":/bm-visualizer.png")));
}

// The first window created is the main window; the dialogs belong to it.
Program::Program(int &argc, char **argv) : app(argc, argv), Form1(), Form4(&Form1), Form2(&Form1) {
    Form1.setDialogs(&Form2, &Form4);
}

void Program::show() {
    Form1.show();
}

int Program::exec() {
    return QApplication::exec();
}
