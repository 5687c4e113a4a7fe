// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the program decides before its application object exists: what its command line asks
// for, and which of Qt's window-system plug-ins it starts on. Both are pure functions of their
// inputs; the probes that look at the machine are handed in (displayprobe.h has the real ones).
namespace launch {

inline constexpr char usageLine[] =
    "usage: bm-visualizer [--version] [-platform NAME] [-display NAME]";

// The command line. Besides --version, only Qt's own -platform NAME and -display NAME are taken
// (also spelt with two dashes, as Qt allows); every other option of Qt's would change the fixed
// window (-reverse, -style, -stylesheet, -qwindowgeometry ...) and is refused like any unknown
// option or argument.
struct Arguments {
    enum class Action { run, version, usage };
    Action action = Action::run;
    std::optional<std::string> platform; // -platform
    std::optional<std::string> display;  // -display
};

// args are the arguments after the program's name.
Arguments parseArguments(const std::vector<std::string> &args);

// The parts of the environment the choice depends on; an empty variable counts as unset, as it
// does for Qt and the display libraries.
struct Environment {
    std::string qpaPlatform;    // QT_QPA_PLATFORM
    std::string display;        // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string waylandSocket;  // WAYLAND_SOCKET: a connection handed over by the compositor
    std::string runtimeDir;     // XDG_RUNTIME_DIR
    std::string sessionBus;     // DBUS_SESSION_BUS_ADDRESS
};

// What the machine offers, asked only as far as the choice needs it.
struct Probes {
    // An X server accepts a connection on the display (a DISPLAY value).
    std::function<bool(const std::string &display)> xServer;
    // A Wayland compositor accepts a connection on the socket (a file path).
    std::function<bool(const std::string &socketPath)> compositor;
    // Qt has a platform plug-in for the name ("xcb", "wayland", "wayland-egl" ...).
    std::function<bool(const std::string &platform)> plugin;
    // The names of all the platform plug-ins Qt has, sorted; asked only to tell them to a
    // user who named one that is not there.
    std::function<std::vector<std::string>()> installed;
};

struct Decision {
    bool run = false;
    // When running: the platform to hand to Qt as -platform, or empty to leave Qt the one the
    // user named. When not: the one line for stderr.
    std::string platform;
    std::string message;
};

// The Wayland socket that libwayland connects to: WAYLAND_DISPLAY (wayland-0 when unset), taken
// as it is when absolute and inside XDG_RUNTIME_DIR otherwise; empty when there is none.
std::string waylandSocketPath(const Environment &env);

// Whether there is a D-Bus session bus to join, found the way libdbus finds one without starting
// it: named in DBUS_SESSION_BUS_ADDRESS, or the user bus socket "bus" in XDG_RUNTIME_DIR
// (isSocket tells whether a path is a socket). Without either, libdbus would start a bus of its
// own on an X display (dbus-launch --autolaunch), which outlives the program.
bool sessionBusThere(const Environment &env,
                     const std::function<bool(const std::string &path)> &isSocket);

// With no platform named (no -platform, no QT_QPA_PLATFORM) the program runs on X11 wherever an
// X server answers, XWayland included, and on native Wayland where only a compositor does. A
// platform the user names is always the one Qt gets; the choice only checks that it can start,
// so that a missing display or plug-in gives one clear line instead of Qt's abort. Of names
// other than xcb and wayland* (offscreen, vnc, linuxfb ...) only the plug-in is checked; one
// that is not installed is refused with the list of those that are, and whether an installed
// one can start is left to Qt (startguard.h turns its failure into one line).
Decision choosePlatform(const Arguments &args, const Environment &env, const Probes &probes);

} // namespace launch
