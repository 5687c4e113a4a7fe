// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textfile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textfile {

namespace {

// Classic error numbers that have no name of their own in IoError.
constexpr int ioNotEnoughMemory = 8;
constexpr int ioDeviceNotReady = 21;
constexpr int ioReadFault = 30;
constexpr int ioGeneralFailure = 31;
constexpr int ioSharingViolation = 32;

// Closes the descriptor on every way out of readLine.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int get() const { return fd; }

private:
    int fd;
};

// Opens a file for reading without blocking on a FIFO that has no writer. The descriptor stays
// non-blocking, so that reading a FIFO whose writer sends nothing ends at once. Returns the
// classic error number, or ioOk.
int openForReading(const std::string &path, int &fd) {
    if (path.find('\0') != std::string::npos) {
        return ioInvalidFilename;
    }
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return ioErrorFromErrno(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return ioErrorFromErrno(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return ioAccessDenied;
    }
    return ioOk;
}

// Appends the bytes of [begin, end) to line, dropping carriage returns, until line holds
// maxKeptLineBytes.
void keep(std::string &line, const char *begin, const char *end) {
    for (const char *p = begin; p != end && line.size() < maxKeptLineBytes; ++p) {
        if (*p != '\r') {
            line.push_back(*p);
        }
    }
}

} // namespace

std::string ioErrorText(int code) {
    switch (code) {
    case ioFileNotFound:
        return "File not found";
    case ioInvalidFilename:
        return "Invalid filename";
    case ioTooManyOpenFiles:
        return "Too many open files";
    case ioAccessDenied:
        return "File access denied";
    case ioReadBeyondEnd:
        return "Read beyond end of file";
    default:
        return "I/O error " + std::to_string(code);
    }
}

int ioErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return ioOk;
    case ENOENT:
        return ioFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return ioInvalidFilename;
    case EMFILE:
    case ENFILE:
        return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ioAccessDenied;
    case EIO:
        return ioReadFault;
    case EBUSY:
    case ETXTBSY:
        return ioSharingViolation;
    case ENXIO:
    case ENODEV:
        return ioDeviceNotReady;
    case ENOMEM:
        return ioNotEnoughMemory;
    default:
        return ioGeneralFailure;
    }
}

LineResult readLine(const std::string &path, int k) {
    LineResult result;
    if (k < 1) {
        return result;
    }
    int fd = -1;
    const int openError = openForReading(path, fd);
    const FileDescriptor file(fd);
    if (openError != ioOk) {
        result.ioError = openError;
        return result;
    }

    std::array<char, readBufferBytes> buffer;
    int lineNumber = 1;
    std::size_t total = 0;
    for (;;) {
        const std::size_t room = std::min(buffer.size(), maxReadBytes - total);
        const ssize_t got = room == 0 ? 0 : ::read(file.get(), buffer.data(), room);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of file, of the data waiting in a FIFO, or of what is read at most: line k is what
        // was gathered, empty when the file has fewer lines.
        if (got == 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) {
            return result;
        }
        if (got < 0) {
            result.line.clear();
            result.ioError = ioErrorFromErrno(errno);
            return result;
        }
        total += static_cast<std::size_t>(got);
        const char *p = buffer.data();
        const char *const end = p + got;
        while (p != end) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
            if (lineNumber == k) {
                keep(result.line, p, lf ? lf : end);
                if (lf) {
                    return result;
                }
            }
            if (!lf) {
                break;
            }
            ++lineNumber;
            p = lf + 1;
        }
    }
}

} // namespace textfile
