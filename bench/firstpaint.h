// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <ctime>

#include <sys/resource.h>

// Start-up probes: the moment a window has first been painted, for the start-up benchmark.
namespace firstpaint {

// CLOCK_MONOTONIC in nanoseconds; the same clock in every process of the machine.
inline long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The window size the baseline and the reference are given as their one argument, WIDTHxHEIGHT;
// 1017x262 without it. False, with a message, when the argument is not a size.
inline bool windowSize(int argc, char **argv, int &width, int &height) {
    width = 1017;
    height = 262;
    if (argc > 1 &&
        (std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width < 1 || height < 1)) {
        std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT]\n", argv[0]);
        return false;
    }
    return true;
}

// Processor time the process has used so far, user and system, in nanoseconds.
inline long long cpuNs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval &t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_usec * 1000LL;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Watches a window for its first Paint event. Once the paint that it starts has finished
// (the whole window drawn and handed to the window system), writes
// "main NS\npaint NS\ncpu NS\nsize W H\n" to standard output (the clock at the start of main
// and then, the processor time used until then, and the window's size) and ends the message
// loop.
class Watcher : public QObject {
public:
    Watcher(QWidget *window, long long mainNs) : window(window), mainNs(mainNs) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!seen && watched == window && event->type() == QEvent::Paint) {
            seen = true;
            // Queued: runs after the paint of the whole window and its flush.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const long long paintNs = nowNs();
                    std::printf("main %lld\npaint %lld\ncpu %lld\nsize %d %d\n", mainNs, paintNs,
                                cpuNs(), window->width(), window->height());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *window;
    long long mainNs;
    bool seen = false;
};

} // namespace firstpaint
