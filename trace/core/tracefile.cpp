// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tracefile.h"

#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string cannotWrite(const std::string &path, const std::string &why) {
    return "cannot write " + path + ": " + why;
}

std::string shortWrite(std::size_t written, std::size_t size) {
    return "only " + std::to_string(written) + " of " + std::to_string(size) +
           " bytes could be written";
}

// All of bytes to fd, as far as it takes them; why it stopped, or nothing.
std::optional<std::string> writeAll(int fd, std::string_view bytes) {
    // A write interrupted by a signal is retried, and a partial write continues from where it
    // stopped. A zero-byte write is a failure, so the loop cannot spin forever. An error after
    // some bytes went out also says how many were written.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            const std::string why = std::strerror(errno);
            return done == 0 ? why : shortWrite(done, bytes.size()) + " (" + why + ")";
        }
        if (written == 0) {
            return shortWrite(done, bytes.size());
        }
        done += static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

// Two names are one file when device and inode agree. An fstat that fails counts as a different
// file.
bool sameFile(const struct stat &file, int fd) {
    struct stat open {};
    return ::fstat(fd, &open) == 0 && open.st_dev == file.st_dev && open.st_ino == file.st_ino;
}

std::optional<std::string> writeInPlace(const std::string &path, std::string_view bytes) {
    // There is no O_CREAT or O_TRUNC: the file must already exist, as it does for the devices and
    // pipes sent here. O_NOCTTY keeps a terminal opened here from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return cannotWrite(path, std::strerror(errno));
    }
    std::optional<std::string> failed = writeAll(fd, bytes);
    // A close error is reported only when the write itself succeeded, so the first failure is the
    // one returned. EINTR from close is ignored.
    if (::close(fd) != 0 && errno != EINTR && !failed) {
        failed = std::strerror(errno);
    }
    if (failed) {
        return cannotWrite(path, *failed);
    }
    return std::nullopt;
}

std::optional<std::string> writeByRename(const std::string &path, std::string_view bytes) {
    // QSaveFile writes into a temporary file, and commit renames it over path. cancelWriting drops
    // the temporary, so path stays untouched on every failure.
    QSaveFile file(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    const auto size = static_cast<qint64>(bytes.size());
    const auto failed = [&](const QString &why) {
        file.cancelWriting();
        return cannotWrite(path, why.toStdString());
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return failed(file.errorString());
    }
    // Unbuffered, so that a short write (a full disk, a size limit) shows here; it is a failure
    // even though the system reports no error for it.
    const qint64 written = file.write(bytes.data(), size);
    if (written >= 0 && written < size) {
        return failed(
            QString::fromStdString(shortWrite(static_cast<std::size_t>(written), bytes.size())));
    }
    if (written < 0 || !file.commit()) {
        return failed(file.errorString());
    }
    return std::nullopt;
}

} // namespace

// The checks run in order: a name that does not exist goes straight to the rename, and only a
// failing stat with another errno is an error. Folders and block devices are refused, other
// non-regular files are written in place, and a regular file that is fd 1 or 2 is written through
// that descriptor. Everything else is renamed over.
std::optional<std::string> writeWhole(const std::string &path, std::string_view bytes) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        if (errno != ENOENT) {
            return cannotWrite(path, std::strerror(errno));
        }
        return writeByRename(path, bytes);
    }
    if (S_ISDIR(target.st_mode)) {
        return cannotWrite(path, std::strerror(EISDIR));
    }
    if (S_ISBLK(target.st_mode)) {
        return cannotWrite(path, "it is a block device, and a disk is never written over");
    }
    if (!S_ISREG(target.st_mode)) {
        return writeInPlace(path, bytes);
    }
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (sameFile(target, fd)) {
            if (const std::optional<std::string> failed = writeAll(fd, bytes)) {
                return cannotWrite(path, *failed);
            }
            return std::nullopt;
        }
    }
    return writeByRename(path, bytes);
}
