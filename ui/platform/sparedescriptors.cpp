// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sparedescriptors.h"

#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace spareDescriptors {

namespace {

std::vector<int> &descriptors() {
    static std::vector<int> held;
    return held;
}

// The reserve is taken when the program starts, before anything else can use up the limit.
[[maybe_unused]] const int reservedAtStart = reserve();

} // namespace

int reserve() {
    std::vector<int> &held = descriptors();
    while (static_cast<int>(held.size()) < reserveSize) {
        int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // A standard descriptor the process was started without stays closed: held in the
        // reserve it would pass for standard input or output, and be closed under whoever
        // took it over.
        if (fd >= 0 && fd <= STDERR_FILENO) {
            const int low = fd;
            fd = ::fcntl(low, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            ::close(low);
        }
        if (fd < 0) {
            break;
        }
        held.push_back(fd);
    }
    return static_cast<int>(held.size());
}

int held() {
    return static_cast<int>(descriptors().size());
}

Released::Released() {
    for (const int fd : descriptors()) {
        ::close(fd);
    }
    descriptors().clear();
}

Released::~Released() {
    reserve();
}

} // namespace spareDescriptors
