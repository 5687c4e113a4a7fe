// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "launch.h"

#include <algorithm>
#include <cctype>

namespace launch {

// Reads the arguments left to right. A --version anywhere only sets a flag, and the walk goes on,
// so {"--version", "-x"} still ends in usage. A second -platform or -display overwrites the first.
Arguments parseArguments(const std::vector<std::string> &args) {
    Arguments parsed;
    bool version = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        if (option == "--version") {
            version = true;
            continue;
        }
        // Qt reads its options with one dash or two.
        if (option.rfind("--", 0) == 0) {
            // Drops one dash only, so "--display" becomes "-display", while "---display" becomes
            // "--display", matches nothing and is refused.
            option.erase(0, 1);
        }
        // A null target covers every other option and every bare argument alike, and both end in
        // usage.
        std::optional<std::string> *value = option == "-platform"  ? &parsed.platform
                                            : option == "-display" ? &parsed.display
                                                                   : nullptr;
        // A name that is empty or looks like an option is a mistake, not a name.
        if (value == nullptr || i + 1 == args.size() || args[i + 1].empty() ||
            args[i + 1].front() == '-') {
            return {Arguments::Action::usage, {}, {}};
        }
        *value = args[++i];
    }
    // Applied after the loop so that every argument was checked first; a valid --version line
    // keeps any -platform or -display it was given.
    if (version) {
        parsed.action = Arguments::Action::version;
    }
    return parsed;
}

std::string waylandSocketPath(const Environment &env) {
    // The default is put in before front() is read, so name is never empty here.
    const std::string name = env.waylandDisplay.empty() ? "wayland-0" : env.waylandDisplay;
    if (name.front() == '/') {
        return name;
    }
    // A relative name with no runtime folder has no path, and the empty result tells
    // choosePlatform there is no socket to probe.
    return env.runtimeDir.empty() ? std::string() : env.runtimeDir + "/" + name;
}

bool sessionBusThere(const Environment &env,
                     const std::function<bool(const std::string &path)> &isSocket) {
    // isSocket is asked only when no address is named and a runtime folder is set.
    return !env.sessionBus.empty() ||
           (!env.runtimeDir.empty() && isSocket(env.runtimeDir + "/bus"));
}

namespace {

enum class Kind { x11, wayland, other };

struct Candidate {
    Kind kind;
    std::string platform;   // the plug-in's name, without Qt's ":option" suffix
    bool reachable = false; // its display answers
};

// The plug-in name of one entry of a platform list, in lower case as Qt compares it.
std::string pluginName(const std::string &entry) {
    // "wayland-egl:foo" gives "wayland-egl"; with no colon, find gives npos and substr keeps the
    // whole entry.
    std::string name = entry.substr(0, entry.find(':'));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

Kind kindOf(const std::string &platform) {
    if (platform == "xcb") {
        return Kind::x11;
    }
    // Any name that begins with "wayland" counts as Wayland, "wayland-egl" included.
    return platform.rfind("wayland", 0) == 0 ? Kind::wayland : Kind::other;
}

// Qt tries the entries of a list such as "wayland;xcb" in turn.
std::vector<std::string> platformList(const std::string &list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    // The <= lets the entry after the last ';' be read. For "wayland;xcb": 0..7 gives "wayland",
    // 8..11 gives "xcb", then start 12 ends the walk. Empty entries from ";;" or a trailing ';'
    // are skipped, and an empty list gives no entries.
    while (start <= list.size()) {
        std::size_t end = std::min(list.find(';', start), list.size());
        if (end > start) {
            entries.push_back(pluginName(list.substr(start, end - start)));
        }
        start = end + 1;
    }
    return entries;
}

std::string joined(const std::vector<std::string> &parts, const char *separator) {
    std::string text;
    for (const std::string &part : parts) {
        // The separator goes only between parts, never before the first.
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

std::string quoted(const std::string &text) {
    return "\"" + text + "\"";
}

} // namespace

Decision choosePlatform(const Arguments &args, const Environment &env, const Probes &probes) {
    // -platform outranks QT_QPA_PLATFORM, and source keeps the spelling for messages.
    const std::string named = args.platform ? *args.platform : env.qpaPlatform;
    const std::string source = args.platform ? "-platform " + named : "QT_QPA_PLATFORM=" + named;
    const std::string xDisplay = args.display ? *args.display : env.display;
    const std::string waylandName = env.waylandDisplay.empty() ? "wayland-0" : env.waylandDisplay;
    const std::string socket = waylandSocketPath(env);

    std::vector<Candidate> candidates;
    std::vector<std::string> missing;
    for (const std::string &platform : platformList(named)) {
        const Kind kind = kindOf(platform);
        if (kind == Kind::other) {
            // Qt goes on to the next entry of a list when a plug-in is not there.
            if (probes.plugin(platform)) {
                // The first installed entry of another kind wins at once, even behind xcb or
                // wayland entries, with an empty platform so that Qt gets the user's list
                // unchanged.
                return {true, {}, {}};
            }
            missing.push_back(quoted(platform));
            continue;
        }
        candidates.push_back({kind, platform});
    }
    // Reached only when every named entry was of another kind and none is installed.
    if (candidates.empty() && !missing.empty()) {
        const std::vector<std::string> installed =
            probes.installed ? probes.installed() : std::vector<std::string>{};
        return {false,
                {},
                "bm-visualizer: Qt has no platform plugin " + joined(missing, " or ") + " (" +
                    source + "); " +
                    (installed.empty() ? "none is installed: install the Debian package "
                                         "qt6-qpa-plugins"
                                       : "the installed ones are " + joined(installed, ", "))};
    }
    // False only when nothing was named: an empty list fills neither vector.
    const bool userChose = !candidates.empty();
    if (!userChose) {
        // A display named on the command line is an X display: no falling back to Wayland.
        candidates.push_back({Kind::x11, "xcb"});
        // X comes first, so X11 wins wherever an X server answers, XWayland included.
        if (!args.display) {
            candidates.push_back({Kind::wayland, "wayland"});
        }
    }

    for (Candidate &c : candidates) {
        // X needs a display name and an answer. WAYLAND_SOCKET alone counts as reachable without a
        // probe. Probing stops at the first candidate that runs, and the results are kept for the
        // messages below.
        c.reachable = c.kind == Kind::x11 ? !xDisplay.empty() && probes.xServer(xDisplay)
                                          : !env.waylandSocket.empty() ||
                                                (!socket.empty() && probes.compositor(socket));
        if (c.reachable && probes.plugin(c.platform)) {
            // A platform is returned only when the program chose it; a user's choice reaches Qt
            // unchanged.
            return {true, userChose ? std::string() : c.platform, {}};
        }
    }

    std::vector<std::string> displays;
    std::vector<std::string> packages;
    // Displays that answered but lack a plug-in become a package hint, one package for each.
    for (const Candidate &c : candidates) {
        if (c.reachable) {
            displays.push_back(c.kind == Kind::x11
                                   ? "X11 (display " + quoted(xDisplay) + ")"
                                   : "Wayland (display " + quoted(waylandName) + ")");
            packages.push_back(c.kind == Kind::x11 ? "qt6-qpa-plugins" : "qt6-wayland");
        }
    }
    const std::string why = userChose ? " (" + source + ")" : "";
    if (!displays.empty()) {
        return {false,
                {},
                "bm-visualizer: Qt has no platform plugin for " + joined(displays, " or ") + why +
                    "; install the Debian package " + joined(packages, " or ")};
    }

    // From here on, no candidate's display answered.
    std::vector<std::string> tried;
    std::vector<std::string> notes;
    if (userChose) {
        notes.push_back(source);
    }
    bool x11 = false;
    for (const Candidate &c : candidates) {
        if (c.kind == Kind::x11) {
            x11 = true;
            if (xDisplay.empty()) {
                notes.push_back("DISPLAY is not set");
            } else {
                tried.push_back("display " + quoted(xDisplay));
            }
        } else if (userChose || !env.waylandDisplay.empty()) {
            tried.push_back("Wayland display " + quoted(waylandName));
            if (socket.empty()) {
                notes.push_back("XDG_RUNTIME_DIR is not set");
            }
        }
    }
    // With no X candidate, the user named only Wayland entries. The hint then forces xcb the same
    // way they named theirs: on the command line, which outranks the variable, or through
    // QT_QPA_PLATFORM.
    const std::string command = x11             ? "xvfb-run -a bm-visualizer"
                                : args.platform ? "xvfb-run -a bm-visualizer -platform xcb"
                                                : "QT_QPA_PLATFORM=xcb xvfb-run -a bm-visualizer";
    // The xcb plug-in is asked for again, only to tell which packages to install.
    const std::string xvfbPackages =
        probes.plugin("xcb") ? "Debian package xvfb" : "Debian packages xvfb and qt6-qpa-plugins";
    return {false,
            {},
            "bm-visualizer: cannot open " + (tried.empty() ? "a display" : joined(tried, " or ")) +
                (notes.empty() ? "" : " (" + joined(notes, ", ") + ")") +
                "; run it under a virtual X server: " + command + " (" + xvfbPackages + ")"};
}

} // namespace launch
