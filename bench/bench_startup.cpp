// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up benchmark: starts the program (bm-startup-program: the program as main starts it), a
// baseline (bm-startup-baseline: a bare widget of the main window's size), a reference
// (bm-startup-reference: a main window of that size with a menu bar and one labelled button)
// and a skeleton (bm-startup-skeleton: a plain Qt main window with the program's menus and its
// bar of four buttons) as fresh processes, interleaved, on the offscreen platform and on an X
// server of its own (Xvfb), and prints for each the median time from the start of the process
// to the end of its first paint, the processor time until then and the peak resident memory
// (ru_maxrss), and the program's figures against each of the others. On Xvfb it does so in three
// D-Bus surroundings (--buses): none, a session bus of its own, and that bus with the
// accessibility bus running.
//
//   bm-bench-startup [--runs N] [--platforms offscreen,xcb] [--buses none,session,a11y]
//                    [--env NAME=VALUE]... [--program PATH] [--baseline PATH]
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
#include <sys/prctl.h>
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

// A process group of our own running in the background: an X server, a D-Bus session bus, the
// accessibility bus launcher. When told to, it writes one line to descriptor 3 once it is
// ready (Xvfb its display number, dbus-daemon its address). Stopped with its whole group.
class Daemon {
public:
    bool start(std::vector<std::string> args, const std::map<std::string, std::string> &env,
               bool readsLine) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<char *> argv = pointers(args);
        std::vector<std::string> envStrings = childEnvironment(env);
        std::vector<char *> envp = pointers(envStrings);
        const int spawned =
            posix_spawnp(&pid, args[0].c_str(), &actions, &attributes, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            pid = 0;
            return false;
        }
        const bool ready = !readsLine || readLine(fds[0], line);
        close(fds[0]);
        if (!ready) {
            stop();
        }
        return ready;
    }

    void stop() {
        if (pid > 0) {
            kill(-pid, SIGTERM);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            // What the leader started in its group (the buses of the accessibility launcher).
            kill(-pid, SIGKILL);
            pid = 0;
        }
    }

    Daemon() = default;
    Daemon(const Daemon &) = delete;
    Daemon &operator=(const Daemon &) = delete;
    ~Daemon() { stop(); }

    pid_t pid = 0;
    std::string line; // what it wrote when ready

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
            char c[256];
            const ssize_t got = read(fd, c, sizeof c);
            if (got <= 0) {
                break;
            }
            text.append(c, static_cast<std::size_t>(got));
        }
        line = text.substr(0, text.find('\n'));
        return !line.empty();
    }
};

// Ends every child of ours that is none of the given ones nor in their process groups: a daemon
// that left a measured process's tree and came to us as its subreaper, such as the session bus
// that libdbus starts with dbus-launch on a display without one. Returns how many there were.
int endStrays(const std::vector<pid_t> &ours) {
    int strays = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        FILE *stat = std::fopen((entry.path() / "stat").c_str(), "r");
        if (!stat) {
            continue;
        }
        char buffer[512] = {};
        const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, stat);
        std::fclose(stat);
        const std::string text(buffer, got);
        const std::size_t close = text.rfind(')');
        int parent = 0;
        int group = 0;
        char state = 0;
        if (close == std::string::npos ||
            std::sscanf(text.c_str() + close + 1, " %c %d %d", &state, &parent, &group) != 3) {
            continue;
        }
        const pid_t pid = std::atoi(name.c_str());
        // Those of our daemons' groups belong to them (the registry the accessibility bus
        // starts on demand).
        if (parent == getpid() && std::find(ours.begin(), ours.end(), pid) == ours.end() &&
            std::find(ours.begin(), ours.end(), group) == ours.end()) {
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            ++strays;
        }
    }
    return strays;
}

// Whether a name is owned on the session bus at the address, asked with dbus-send.
bool busNameOwned(const std::string &address, const char *name) {
    const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + address +
                                "' dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                                "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:" +
                                name + " 2>/dev/null";
    FILE *out = popen(command.c_str(), "r");
    if (!out) {
        return false;
    }
    std::string reply;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) {
        reply += buffer;
    }
    pclose(out);
    return reply.find("boolean true") != std::string::npos;
}

const char *launcherPath() {
    for (const char *path :
         {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"}) {
        if (access(path, X_OK) == 0) {
            return path;
        }
    }
    return nullptr;
}

// The D-Bus surroundings of an X session, set up for one set of runs: none at all (xvfb-run,
// ssh -X), a session bus of its own, or that bus with the accessibility bus launcher running
// and its switches off, as on a GNOME desktop without a screen reader. HOME and XDG_RUNTIME_DIR
// are empty scratch folders, so no user bus socket is found and nothing outside is written.
struct BusEnvironment {
    const char *name;
    const char *title;
    bool session;
    bool accessibility;
};

const BusEnvironment busEnvironments[] = {
    {"none", "no session bus", false, false},
    {"session", "a session bus, no accessibility bus", true, false},
    {"a11y", "a session bus and the accessibility bus", true, true},
};

class Buses {
public:
    Buses(const BusEnvironment &kind, std::map<std::string, std::string> &env) {
        home = std::filesystem::temp_directory_path() /
               ("bm-bench-startup-" + std::to_string(getpid()) + "-" + kind.name);
        std::filesystem::create_directories(home / "runtime");
        std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
        env["HOME"] = home.string();
        env["XDG_RUNTIME_DIR"] = (home / "runtime").string();
        env["DBUS_SESSION_BUS_ADDRESS"] = "";
        env["AT_SPI_BUS_ADDRESS"] = "";
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "";
        if (kind.session) {
            if (!session.start(
                    {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3"},
                    env, true)) {
                problem = "dbus-daemon could not be started";
                return;
            }
            env["DBUS_SESSION_BUS_ADDRESS"] = session.line;
        }
        if (kind.accessibility) {
            const char *launcher = launcherPath();
            if (!launcher ||
                !accessibility.start({launcher, "--launch-immediately", "--a11y=0"}, env, false)) {
                problem = "at-spi-bus-launcher could not be started";
                return;
            }
            const long long deadline = nowNs() + 10000000000LL;
            while (!busNameOwned(session.line, "org.a11y.Bus")) {
                if (nowNs() > deadline) {
                    problem = "at-spi-bus-launcher did not take org.a11y.Bus";
                    return;
                }
                usleep(20000);
            }
        }
    }
    Buses(const Buses &) = delete;
    Buses &operator=(const Buses &) = delete;
    ~Buses() {
        accessibility.stop();
        session.stop();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    std::vector<pid_t> pids() const { return {session.pid, accessibility.pid}; }

    std::string problem;

private:
    std::filesystem::path home;
    Daemon session;
    Daemon accessibility;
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
                 "usage: %s [--runs N] [--platforms offscreen,xcb] [--buses none,session,a11y]\n"
                 "          [--env NAME=VALUE]... [--program PATH] [--baseline PATH]\n",
                 self);
}

} // namespace

// One set of interleaved runs of the processes in env, printed under the label; false when a
// process failed. Strays that a run leaves are ended after it and counted.
bool measure(const std::string &label, std::vector<Process> processes,
             const std::map<std::string, std::string> &env, int runs,
             const std::vector<pid_t> &ours) {
    int strays = 0;
    const auto once = [&](const Process &p) {
        const auto run = runOnce(p.exe, p.args, env, true);
        strays += endStrays(ours);
        return run;
    };
    for (Process &p : processes) {
        once(p);
    }
    for (int r = 0; r < runs; ++r) {
        // Each round starts with another of them.
        for (std::size_t k = 0; k < processes.size(); ++k) {
            Process &p = processes[(r + k) % processes.size()];
            const auto run = once(p);
            if (!run) {
                std::printf("%-14s %s ended without a first paint\n", label.c_str(), p.name);
                return false;
            }
            p.series.add(*run);
        }
    }
    // A daemon forked in a measured process's last moments may come to us only now.
    usleep(300000);
    strays += endStrays(ours);
    for (const Process &p : processes) {
        std::printf("%-14s %-10s %9.1f %11.1f %8.1f %13.1f\n", label.c_str(), p.name,
                    median(p.series.startMs), median(p.series.loaderMs), median(p.series.cpuMs),
                    median(p.series.rssMiB));
    }
    const Series &pr = processes[0].series;
    for (std::size_t k = 1; k < processes.size(); ++k) {
        const Series &other = processes[k].series;
        std::printf("%-14s program / %-9s: start %.3f x, CPU %.3f x, peak RSS %+.1f MiB\n",
                    label.c_str(), processes[k].name, median(pr.startMs) / median(other.startMs),
                    median(pr.cpuMs) / median(other.cpuMs),
                    median(pr.rssMiB) - median(other.rssMiB));
    }
    if (strays > 0) {
        std::printf("%-14s %d processes left behind by the runs were ended (D-Bus daemons that\n"
                    "%-14s libdbus starts with dbus-launch where no session bus is there)\n",
                    label.c_str(), strays, "");
    }
    std::fflush(stdout);
    return true;
}

int main(int argc, char **argv) {
    int runs = 30;
    std::vector<std::string> platforms{"offscreen", "xcb"};
    std::vector<std::string> buses{"none", "session", "a11y"};
    std::map<std::string, std::string> extraEnv;
    std::string programOverride, baselineOverride;
    const auto list = [](const std::string &text) {
        std::vector<std::string> items;
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t comma = std::min(text.find(',', at), text.size());
            if (comma > at) {
                items.push_back(text.substr(at, comma - at));
            }
            at = comma + 1;
        }
        return items;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (a == "--platforms" && i + 1 < argc) {
            platforms = list(argv[++i]);
        } else if (a == "--buses" && i + 1 < argc) {
            buses = list(argv[++i]);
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
    const auto known = [](const std::string &name) {
        return std::any_of(std::begin(busEnvironments), std::end(busEnvironments),
                           [&](const BusEnvironment &b) { return name == b.name; });
    };
    if (runs < 1 || platforms.empty() || buses.empty() ||
        !std::all_of(buses.begin(), buses.end(), known)) {
        usage(argv[0]);
        return 2;
    }
    // Daemons that leave a measured process come to us, to be ended after each run.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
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
    std::printf("%-14s %-10s %9s %11s %8s %13s\n", "platform/bus", "process", "start ms",
                "to main ms", "CPU ms", "peak RSS MiB");

    Daemon xvfb;
    bool failed = false;
    for (const std::string &platform : platforms) {
        std::map<std::string, std::string> env = extraEnv;
        env["QT_QPA_PLATFORM"] = platform;
        if (platform == "xcb") {
            if (xvfb.pid == 0 && !xvfb.start({"Xvfb", "-displayfd", "3", "-screen", "0",
                                              "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                                             {}, true)) {
                std::printf("%-14s skipped: Xvfb could not be started\n", platform.c_str());
                continue;
            }
            env["DISPLAY"] = ":" + xvfb.line;
        }
        // One unmeasured run of the program warms the caches and tells the window's size.
        const auto sizeRun = runOnce(programExe, {}, env, true);
        endStrays({xvfb.pid});
        if (!sizeRun) {
            std::printf("%-14s the program did not start\n", platform.c_str());
            failed = true;
            continue;
        }
        const std::string size =
            std::to_string(sizeRun->width) + "x" + std::to_string(sizeRun->height);
        const std::vector<Process> processes{
            {"program", programExe, {}, {}},
            {"baseline", baselineExe, {size}, {}},
            {"reference", folder + "/bm-startup-reference", {size}, {}},
            {"skeleton", folder + "/bm-startup-skeleton", {size}, {}}};
        if (platform != "xcb") {
            failed = !measure(platform, processes, env, runs, {xvfb.pid}) || failed;
            continue;
        }
        // On X11, where Qt's accessibility bridge and global menu look for the session bus.
        for (const BusEnvironment &kind : busEnvironments) {
            if (std::find(buses.begin(), buses.end(), kind.name) == buses.end()) {
                continue;
            }
            const std::string label = platform + "/" + kind.name;
            {
                std::map<std::string, std::string> busEnv = env;
                const Buses running(kind, busEnv);
                if (running.problem.empty()) {
                    std::printf("%-14s (%s)\n", label.c_str(), kind.title);
                    std::vector<pid_t> ours = running.pids();
                    ours.push_back(xvfb.pid);
                    failed = !measure(label, processes, busEnv, runs, ours) || failed;
                } else {
                    std::printf("%-14s skipped: %s\n", label.c_str(), running.problem.c_str());
                    failed = true;
                }
            }
            // What the buses started comes to us as they end.
            usleep(200000);
            endStrays({xvfb.pid});
        }
    }
    xvfb.stop();
    usleep(200000);
    endStrays({});
    std::printf(
        "baseline: a bare widget of the main window's size; reference: a main window of that\n"
        "size with a menu bar and one labelled button, what any text costs; skeleton: a plain Qt\n"
        "main window of that size with the program's menus and its bar of four buttons.\n"
        "Targets: start at most 1.15 x the skeleton's and the baseline's, peak RSS at most\n"
        "4 MiB above the skeleton's.\n");
    return failed ? 1 : 0;
}
