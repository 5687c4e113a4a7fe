// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

// The quiz's answers as they are read: one line at a time, in bounded memory, whatever the
// input is.

// Of a line, only this many bytes are kept; a longer line is read on to its end but is no
// answer.
inline constexpr std::size_t answerBytesKept = 256;
// A line that runs on this long without a line feed never ends (/dev/zero): the input is not
// answers, and the quiz stops there.
inline constexpr std::size_t endlessLineBytes = std::size_t(128) << 20;

struct AnswerLine {
    // The line without its line feed, at most answerBytesKept bytes of it; nothing when no
    // more lines come.
    std::optional<std::string> text;
    // The line was longer than what is kept.
    bool overlong = false;
    // Why no more lines come, when it is not simply the end of the input: a failed read (its
    // reason), memory run out, or a line without end.
    std::string stopped;
};

class AnswerReader {
public:
    explicit AnswerReader(std::istream &in) : in(in) {}

    AnswerLine next();

private:
    std::istream &in;
    bool done = false;
    std::string stopped;
};
