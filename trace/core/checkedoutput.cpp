// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "checkedoutput.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// Buffers stream output in an 8192-byte put area that reaches the descriptor only through drain,
// which overflow, xsputn, sync, finish and the destructor all call. fail keeps the first errno,
// and once it is set drain writes nothing more. finish is meant to come last: it drains, flushes
// C's stdout and closes the descriptor, and the destructor drains only when finish never ran.
CheckedOutput::CheckedOutput(int fd) : fd(fd) {
    setp(buffer.data(), buffer.data() + buffer.size());
}

CheckedOutput::~CheckedOutput() {
    if (!finished) {
        drain();
    }
}

void CheckedOutput::fail(int err) {
    // Only the first error is kept, and an errno of 0 becomes EIO so that a failure never reads as
    // success.
    if (error == 0) {
        error = err == 0 ? EIO : err;
    }
}

bool CheckedOutput::drain() {
    const char *p = pbase();
    const char *const end = pptr();
    while (error == 0 && p != end) {
        const ssize_t written = ::write(fd, p, static_cast<std::size_t>(end - p));
        if (written < 0) {
            if (errno != EINTR) {
                fail(errno);
            }
            // After fail the loop stops because error is set; after EINTR the same bytes are
            // written again.
            continue;
        }
        if (written == 0) {
            fail(EIO);
        }
        p += written;
    }
    // The put area is reset even after a failure, so the bytes that were not written are dropped.
    setp(buffer.data(), buffer.data() + buffer.size());
    return error == 0;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize CheckedOutput::xsputn(const char *text, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !drain()) {
            break;
        }
        const std::streamsize room = epptr() - pptr();
        const std::streamsize part = count - done < room ? count - done : room;
        traits_type::copy(pptr(), text + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    // Any failure reports 0 bytes, even when some bytes were copied into the buffer.
    return error == 0 ? done : 0;
}

int CheckedOutput::sync() {
    return drain() ? 0 : -1;
}

int CheckedOutput::finish() {
    if (finished) {
        return error;
    }
    finished = true;
    drain();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        fail(errno);
    }
    if (::close(fd) != 0 && errno != EINTR) {
        fail(errno);
    }
    return error;
}

void guardStandardDescriptors() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // open takes the lowest free number, usually fd itself, so dup2 is needed only when it
        // takes another.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}
