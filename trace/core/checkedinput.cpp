// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "checkedinput.h"

#include <cerrno>
#include <system_error>

#include <unistd.h>

// Feeds an istream from a descriptor. The constructor leaves the get area empty, so the first read
// calls underflow, which refills the whole buffer with one read(2).
CheckedInput::CheckedInput(int fd) : fd(fd) {
    setg(buffer.data(), buffer.data(), buffer.data());
}

CheckedInput::int_type CheckedInput::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw std::system_error(errno, std::generic_category());
        }
        if (got == 0) {
            return traits_type::eof();
        }
        // The get area covers only the bytes read: a read of 3 bytes puts egptr three bytes past
        // the start of the buffer.
        setg(buffer.data(), buffer.data(), buffer.data() + got);
        return traits_type::to_int_type(*gptr());
    }
}
