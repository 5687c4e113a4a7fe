// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <streambuf>

// A stream buffer that reads a file descriptor with read(2) and tells a failed read from the
// end of the input: a read that fails (a folder, an I/O error) throws std::system_error with
// the read's errno, which an istream turns into badbit, or passes on when its exceptions ask
// for badbit. The end of the input is the end of the stream, as usual.
class CheckedInput : public std::streambuf {
public:
    explicit CheckedInput(int fd);
    CheckedInput(const CheckedInput &) = delete;
    CheckedInput &operator=(const CheckedInput &) = delete;

protected:
    int_type underflow() override;

private:
    int fd;
    std::array<char, 65536> buffer{};
};
