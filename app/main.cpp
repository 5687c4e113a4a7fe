// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "displayprobe.h"
#include "launch.h"
#include "startup.h"
#include "version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Everything that can stop the program before a window exists is settled here, before the
// application object is created: the command line, and a display and platform plug-in Qt can
// start on. Qt itself would end the process with abort() on a missing display or plug-in.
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
    const launch::Decision decision =
        launch::choosePlatform(args, launch::processEnvironment(), launch::machineProbes());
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
    return runProgram(static_cast<int>(qtArgv.size()) - 1, qtArgv.data());
}
