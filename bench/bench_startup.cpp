// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up benchmark: starts the program (bm-startup-program: the program as main starts it), a
// baseline (bm-startup-baseline: a bare widget of the main window's size) and a reference
// (bm-startup-reference: a main window of that size with a menu bar and one labelled button)
// as fresh processes, interleaved, on the offscreen platform and on an X server of its own
// (Xvfb), and prints for each the median time from the start of the process to the end of its
// first paint, the processor time until then and the peak resident memory (ru_maxrss), and the
// program's figures against the baseline's.
//
//   bm-bench-startup [--runs N] [--platforms offscreen,xcb] [--env NAME=VALUE]...
//                    [--program PATH] [--baseline PATH]
//
// --env sets a variable for every process (QT_QPA_PLATFORMTHEME=gtk3, XDG_CURRENT_DESKTOP=GNOME);
// an empty VALUE removes it. --program and --baseline put other builds in those places, to
// compare two builds of the program with each other. The processes run in the data folder,
// where the program finds arr.bmp.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int childTimeoutMs = 30000;

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::string folderOfThisProgram() {
    std::vector<char> path(4096);
    const ssize_t got = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (got <= 0) {
        return ".";
    }
    std::string p(path.data(), static_cast<std::size_t>(got));
    return p.substr(0, p.rfind('/'));
}

// The environment of a child: ours, with the overrides applied (an empty value removes).
std::vector<std::string> childEnvironment(const std::map<std::string, std::string> &overrides) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!overrides.count(name)) {
            env.push_back(entry);
        }
    }
    for (const auto &[name, value] : overrides) {
        if (!value.empty()) {
            env.push_back(name + "=" + value);
        }
    }
    return env;
}

std::vector<char *> pointers(std::vector<std::string> &strings) {
    std::vector<char *> p;
    for (std::string &s : strings) {
        p.push_back(s.data());
    }
    p.push_back(nullptr);
    return p;
}

// A file of our own in the temporary folder (TMPDIR), removed at the end.
struct ScratchFile {
    ScratchFile() {
        const int fd = mkstemp(path.data());
        if (fd >= 0) {
            close(fd);
        }
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    ~ScratchFile() { unlink(path.c_str()); }
    std::string path =
        (std::filesystem::temp_directory_path() / "bm-bench-startup-XXXXXX").string();
};

struct Run {
    double startMs = 0;  // process start to the end of the first paint
    double loaderMs = 0; // process start to the start of main
    double cpuMs = 0;    // processor time until the end of the first paint
    long rssKiB = 0;     // peak resident memory of the whole process
    int width = 0;
    int height = 0;
};

// Reads the child's output until it closes it or the time runs out; false on a timeout.
bool readAll(int fd, std::string &out, long long deadlineNs) {
    char buffer[4096];
    for (;;) {
        const long long left = (deadlineNs - nowNs()) / 1000000;
        if (left <= 0) {
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return true;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<long long> field(const std::string &out, const char *name) {
    const std::string key = std::string(name) + " ";
    const std::size_t at = out.find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::atoll(out.c_str() + at + key.size());
}

// One fresh process of the program or the baseline; nothing when it failed.
std::optional<Run> runOnce(const std::string &exe, const std::vector<std::string> &args,
                           const std::map<std::string, std::string> &env, bool quiet) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child's error output goes to a scratch file, shown when the child fails.
    static const ScratchFile errFile;
    const std::string &errPath = errFile.path;
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    }
    std::vector<std::string> argStrings{exe};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = childEnvironment(env);
    std::vector<char *> argv = pointers(argStrings);
    std::vector<char *> envp = pointers(envStrings);

    pid_t pid = 0;
    const long long startNs = nowNs();
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", exe.c_str(), std::strerror(spawned));
        close(out[0]);
        return std::nullopt;
    }
    std::string text;
    const bool finished = readAll(out[0], text, startNs + childTimeoutMs * 1000000LL);
    close(out[0]);
    if (!finished) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto mainNs = field(text, "main");
    const auto paintNs = field(text, "paint");
    const auto cpuNs = field(text, "cpu");
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !mainNs || !paintNs ||
        !cpuNs) {
        if (!finished) {
            std::fprintf(stderr, "%s: no first paint within 30 s\n", exe.c_str());
        } else if (!mainNs || !paintNs || !cpuNs) {
            std::fprintf(stderr, "%s: ended without a first paint\n", exe.c_str());
        } else if (WIFEXITED(status)) {
            std::fprintf(stderr, "%s: painted, then exited with status %d\n", exe.c_str(),
                         WEXITSTATUS(status));
        } else {
            std::fprintf(stderr, "%s: painted, then ended by signal %d\n", exe.c_str(),
                         WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        if (quiet) {
            std::fprintf(stderr, "its error output (last 4 KiB):\n");
            if (FILE *err = std::fopen(errPath.c_str(), "r")) {
                std::fseek(err, 0, SEEK_END);
                const long end = std::ftell(err);
                std::fseek(err, end > 4096 ? end - 4096 : 0, SEEK_SET);
                char buffer[4096];
                const std::size_t got = std::fread(buffer, 1, sizeof buffer, err);
                std::fwrite(buffer, 1, got, stderr);
                std::fclose(err);
            }
        }
        return std::nullopt;
    }
    Run run;
    run.startMs = double(*paintNs - startNs) / 1e6;
    run.loaderMs = double(*mainNs - startNs) / 1e6;
    run.cpuMs = double(*cpuNs) / 1e6;
    run.rssKiB = usage.ru_maxrss;
    const std::size_t at = text.find("size ");
    if (at != std::string::npos) {
        std::sscanf(text.c_str() + at, "size %d %d", &run.width, &run.height);
    }
    return run;
}

// An X server of our own on a free display, for the xcb platform.
class Xvfb {
public:
    bool start() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args{"Xvfb",         "-displayfd", "3",   "-screen", "0",
                                      "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char *> argv = pointers(args);
        const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            pid = 0;
            return false;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        const bool closed = readLine(fds[0], number);
        close(fds[0]);
        if (!closed || number.empty()) {
            stop();
            return false;
        }
        display = ":" + number;
        return true;
    }

    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            pid = 0;
        }
    }

    ~Xvfb() { stop(); }

    std::string display;

private:
    static bool readLine(int fd, std::string &line) {
        const long long deadline = nowNs() + 10000000000LL;
        std::string text;
        while (text.find('\n') == std::string::npos) {
            const long long left = (deadline - nowNs()) / 1000000;
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
                return false;
            }
            char c[64];
            const ssize_t got = read(fd, c, sizeof c);
            if (got <= 0) {
                break;
            }
            text.append(c, static_cast<std::size_t>(got));
        }
        line = text.substr(0, text.find('\n'));
        return !line.empty();
    }

    pid_t pid = 0;
};

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    std::vector<double> startMs, loaderMs, cpuMs, rssMiB;
    void add(const Run &r) {
        startMs.push_back(r.startMs);
        loaderMs.push_back(r.loaderMs);
        cpuMs.push_back(r.cpuMs);
        rssMiB.push_back(double(r.rssKiB) / 1024.0);
    }
};

struct Process {
    const char *name;
    std::string exe;
    std::vector<std::string> args;
    Series series;
};

void usage(const char *self) {
    std::fprintf(stderr,
                 "usage: %s [--runs N] [--platforms offscreen,xcb] [--env NAME=VALUE]...\n"
                 "          [--program PATH] [--baseline PATH]\n",
                 self);
}

} // namespace

int main(int argc, char **argv) {
    int runs = 30;
    std::vector<std::string> platforms{"offscreen", "xcb"};
    std::map<std::string, std::string> extraEnv;
    std::string programOverride, baselineOverride;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (a == "--platforms" && i + 1 < argc) {
            platforms.clear();
            std::string list = argv[++i];
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at) {
                    platforms.push_back(list.substr(at, comma - at));
                }
                at = comma + 1;
            }
        } else if (a == "--program" && i + 1 < argc) {
            programOverride = argv[++i];
        } else if (a == "--baseline" && i + 1 < argc) {
            baselineOverride = argv[++i];
        } else if (a == "--env" && i + 1 < argc) {
            const std::string setting = argv[++i];
            const std::size_t eq = setting.find('=');
            if (eq == std::string::npos || eq == 0) {
                usage(argv[0]);
                return 2;
            }
            extraEnv[setting.substr(0, eq)] = setting.substr(eq + 1);
        } else {
            usage(argv[0]);
            return 2;
        }
    }
    if (runs < 1 || platforms.empty()) {
        usage(argv[0]);
        return 2;
    }
    const std::string folder = folderOfThisProgram();
    const std::string programExe =
        programOverride.empty() ? folder + "/bm-startup-program" : programOverride;
    const std::string baselineExe =
        baselineOverride.empty() ? folder + "/bm-startup-baseline" : baselineOverride;
    if (chdir(BM_DATA_DIR) != 0) {
        std::fprintf(stderr, "cannot enter the data folder %s\n", BM_DATA_DIR);
        return 1;
    }

    std::printf("Start-up until the first paint has ended: medians of %d fresh processes each, "
                "interleaved\n",
                runs);
    for (const auto &[name, value] : extraEnv) {
        std::printf("with %s=%s\n", name.c_str(), value.empty() ? "(unset)" : value.c_str());
    }
    std::printf("%-10s %-10s %9s %11s %8s %13s\n", "platform", "process", "start ms", "to main ms",
                "CPU ms", "peak RSS MiB");

    Xvfb xvfb;
    bool failed = false;
    for (const std::string &platform : platforms) {
        std::map<std::string, std::string> env = extraEnv;
        env["QT_QPA_PLATFORM"] = platform;
        if (platform == "xcb") {
            if (xvfb.display.empty() && !xvfb.start()) {
                std::printf("%-10s skipped: Xvfb could not be started\n", platform.c_str());
                continue;
            }
            env["DISPLAY"] = xvfb.display;
        }
        // One unmeasured run of the program warms the caches and tells the window's size.
        const auto sizeRun = runOnce(programExe, {}, env, true);
        if (!sizeRun) {
            std::printf("%-10s the program did not start\n", platform.c_str());
            failed = true;
            continue;
        }
        const std::string size =
            std::to_string(sizeRun->width) + "x" + std::to_string(sizeRun->height);
        std::vector<Process> processes{{"program", programExe, {}, {}},
                                       {"baseline", baselineExe, {size}, {}},
                                       {"reference", folder + "/bm-startup-reference", {size}, {}}};
        for (Process &p : processes) {
            runOnce(p.exe, p.args, env, true);
        }
        bool platformFailed = false;
        for (int r = 0; r < runs && !platformFailed; ++r) {
            // Each round starts with another of the three.
            for (std::size_t k = 0; k < processes.size(); ++k) {
                Process &p = processes[(r + k) % processes.size()];
                const auto run = runOnce(p.exe, p.args, env, true);
                if (!run) {
                    platformFailed = true;
                    break;
                }
                p.series.add(*run);
            }
        }
        if (platformFailed) {
            std::printf("%-10s a process ended without a first paint\n", platform.c_str());
            failed = true;
            continue;
        }
        for (const Process &p : processes) {
            std::printf("%-10s %-10s %9.1f %11.1f %8.1f %13.1f\n", platform.c_str(), p.name,
                        median(p.series.startMs), median(p.series.loaderMs), median(p.series.cpuMs),
                        median(p.series.rssMiB));
        }
        const Series &pr = processes[0].series;
        const Series &ba = processes[1].series;
        std::printf("%-10s program / baseline: start %.3f x, CPU %.3f x, peak RSS %+.1f MiB\n",
                    platform.c_str(), median(pr.startMs) / median(ba.startMs),
                    median(pr.cpuMs) / median(ba.cpuMs), median(pr.rssMiB) - median(ba.rssMiB));
        std::fflush(stdout);
    }
    std::printf(
        "baseline: a bare widget of the main window's size; reference: a main window of "
        "that size\nwith a menu bar and one labelled button, what any text costs. "
        "Targets: start at most\n1.15 x the baseline's, peak RSS at most 3 MiB above it.\n");
    return failed ? 1 : 0;
}
