// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "displayprobe.h"
#include "launch.h"
#include "startguard.h"
#include "startup.h"
#include "version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// The free file descriptors the start needs beyond those the program holds in reserve: the
// display connection and the display check's, still open beside it, GLib's wake-up pipe, the
// fonts' configuration and files.
constexpr int startDescriptors = 6;

} // namespace

// Everything that can stop the program before a window exists is settled here, before the
// application object is created: the command line, enough file descriptors, and a display and
// platform plug-in Qt can start on. Qt itself would end the process with abort() on a missing
// display or plug-in, and does on a platform that cannot start, which the start guard catches.
int main(int argc, char **argv) {
    const launch::Arguments args =
        launch::parseArguments(std::vector<std::string>(argv + (argc > 0), argv + argc));
    if (args.action == launch::Arguments::Action::usage) {
        std::fprintf(stderr, "%s\n", launch::usageLine);
        return 2;
    }
    if (args.action == launch::Arguments::Action::version) {
        if (std::printf("bm-visualizer %s\n", BM_VERSION) < 0 || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "bm-visualizer: write error: %s\n", std::strerror(errno));
            return 1;
        }
        return 0;
    }
    // Qt, GLib and the fonts each need descriptors of their own as the program starts; without
    // them one of them ends the process (GLib with a trap) or the display check fails as if
    // there were no display.
    const int free = launch::freeDescriptors(startDescriptors);
    if (free < startDescriptors) {
        const std::string left = free == 0 ? "no file descriptor is"
                                 : free == 1
                                     ? "only 1 file descriptor is"
                                     : "only " + std::to_string(free) + " file descriptors are";
        std::fprintf(stderr,
                     "bm-visualizer: %s left, and starting needs %d (the limit is %ld open "
                     "files); raise it with ulimit -n\n",
                     left.c_str(), startDescriptors, launch::descriptorLimit());
        return 1;
    }
    const launch::Environment environment = launch::processEnvironment();
    const launch::Decision decision =
        launch::choosePlatform(args, environment, launch::machineProbes());
    if (!decision.run) {
        std::fprintf(stderr, "%s\n", decision.message.c_str());
        return 1;
    }

    // The platform chosen here goes to Qt as its own -platform option, which outranks
    // QT_QPA_PLATFORM and XDG_SESSION_TYPE; what the user named is passed on unchanged.
    std::string name = argc > 0 ? argv[0] : "bm-visualizer";
    std::string platformOption = "-platform";
    std::string platform = decision.platform;
    std::vector<char *> qtArgv{name.data()};
    if (!platform.empty()) {
        qtArgv.insert(qtArgv.end(), {platformOption.data(), platform.data()});
    }
    qtArgv.insert(qtArgv.end(), argv + (argc > 0), argv + argc);
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;

    // Until the main window is up, a platform that cannot start ends the program with one line.
    std::optional<StartGuard> guard;
    guard.emplace(!platform.empty()                  ? platform
                  : args.platform                    ? *args.platform
                  : !environment.qpaPlatform.empty() ? environment.qpaPlatform
                                                     : std::string("xcb"));
    Program program(qtArgc, qtArgv.data());
    // Qt's own connection to the display stands now.
    launch::releaseDisplayCheck();
    program.show();
    guard.reset();
    return program.exec();
}
