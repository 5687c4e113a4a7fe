// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>

// Reading text files the way the run-time library does, with its input/output error numbers
// and texts. Standard C++ and POSIX only.
namespace textfile {

// The classic run-time error numbers used here.
enum IoError : int {
    ioOk = 0,
    ioFileNotFound = 2,
    ioInvalidFilename = 3,
    ioTooManyOpenFiles = 4,
    ioAccessDenied = 5,
    ioReadBeyondEnd = 100,
};

// "File not found", "Invalid filename", "Too many open files", "File access denied",
// "Read beyond end of file", or "I/O error N" for any other N. No full stop.
std::string ioErrorText(int code);

// The classic error number for an errno value met while opening or reading a file.
int ioErrorFromErrno(int err);

// Longest part of a line that is kept; the rest of a longer line is skipped, not stored.
inline constexpr std::size_t maxKeptLineBytes = 64 * 1024;

// Size of the fixed buffer that readLine reads the file through.
inline constexpr std::size_t readBufferBytes = 4096;

// Most bytes readLine reads from one file, far more than any phrase file holds; past them the
// file is taken to end, so that a file without an end (a link to /dev/zero) cannot hold the
// dialog.
inline constexpr std::size_t maxReadBytes = 4 * 1024 * 1024;

struct LineResult {
    std::string line;
    int ioError = ioOk;
    bool ok() const { return ioError == ioOk; }
};

// Line k (from 1) of a text file: reads and discards k - 1 lines, then reads line k, and reads
// nothing after it. A file with fewer than k lines gives an empty line and no error; so does
// a k below 1, without reading the file. Never waits: a FIFO, socket or terminal ends where no
// more data is waiting (one with nothing waiting reads as empty), and any file ends after
// maxReadBytes.
LineResult readLine(const std::string &path, int k);

} // namespace textfile
