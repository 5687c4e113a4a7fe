// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

// A stream buffer that writes to a file descriptor with write(2) and checks every write, so
// that output lost to a full disk, a closed descriptor or a pipe nobody reads is noticed. After
// the first failure nothing more is written; finish() tells what went wrong.
class CheckedOutput : public std::streambuf {
public:
    explicit CheckedOutput(int fd);
    CheckedOutput(const CheckedOutput &) = delete;
    CheckedOutput &operator=(const CheckedOutput &) = delete;
    ~CheckedOutput() override;

    // Writes what is buffered, flushes C's stdout too (for anything written there), and closes
    // the descriptor. Returns the errno of the first failure, 0 when everything went out.
    int finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *text, std::streamsize count) override;
    int sync() override;

private:
    bool drain();
    void fail(int err);

    int fd;
    int error = 0;
    bool finished = false;
    std::array<char, 8192> buffer{};
};

// Standard input, output and error closed when the program starts are opened on /dev/null the
// wrong way round (output read-only, input write-only), so that no file the program opens takes
// their numbers and every use of them fails.
void guardStandardDescriptors();
