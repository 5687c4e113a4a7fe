// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Guards a call that may never return, such as one blocked in a system call or inside Qt. When
// the time is up it runs onExpiry (which may make a blocked call return), and if the call is
// still running five seconds later it ends the test process with a message naming what hung,
// instead of letting it block until the ctest timeout. Whatever the test started must die with
// the process (PR_SET_PDEATHSIG). The watcher is running when the constructor returns. Its start
// and its end (after finish) run code that UBSan checks, and the check needs a free descriptor:
// a test that uses them all up does so only between the two.
class Deadline {
public:
    Deadline(std::string what, std::chrono::seconds limit, std::function<void()> onExpiry = {})
        : watcher([this, what, limit, onExpiry] {
              std::unique_lock lock(mutex);
              running = true;
              done.notify_all();
              if (done.wait_for(lock, limit, [this] { return finished; })) {
                  return;
              }
              expired = true;
              if (onExpiry) {
                  onExpiry();
              }
              if (!done.wait_for(lock, std::chrono::seconds(5), [this] { return finished; })) {
                  std::fprintf(stderr, "FAIL! %s did not come back\n", what.c_str());
                  std::_Exit(1);
              }
          }) {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return running; });
    }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;
    ~Deadline() {
        finish();
        watcher.join();
    }
    // The guarded call has returned; true when it did so in time.
    bool finish() {
        const std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
        return !expired;
    }

private:
    std::mutex mutex;
    std::condition_variable done;
    bool running = false;
    bool finished = false;
    bool expired = false;
    std::thread watcher;
};
