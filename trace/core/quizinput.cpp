// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quizinput.h"

#include <ios>
#include <new>
#include <system_error>

namespace {

// Reads one line into line, keeping answerBytesKept bytes of it. Exceptions from the stream
// buffer come through (badbit is among the stream's exceptions while it runs).
void readLine(std::istream &in, AnswerLine &line) {
    std::string text;
    for (;;) {
        const std::istream::int_type c = in.get();
        if (c == std::istream::traits_type::eof()) {
            if (!text.empty()) {
                line.text = std::move(text);
            }
            return;
        }
        if (c == '\n') {
            line.text = std::move(text);
            return;
        }
        if (text.size() == answerBytesKept) {
            break;
        }
        text += static_cast<char>(c);
    }
    // The rest of an overlong line, read through without keeping it.
    line.overlong = true;
    in.ignore(static_cast<std::streamsize>(endlessLineBytes), '\n');
    if (in.gcount() == static_cast<std::streamsize>(endlessLineBytes)) {
        line.stopped = "an answer line ran on for more than " +
                       std::to_string(endlessLineBytes >> 20) +
                       " MiB without a line end, so the input is not answers";
        return;
    }
    line.text = std::move(text);
}

} // namespace

AnswerLine AnswerReader::next() {
    AnswerLine line;
    if (done) {
        line.stopped = stopped;
        return line;
    }
    const std::ios::iostate exceptions = in.exceptions();
    try {
        in.exceptions(exceptions | std::ios::badbit);
        readLine(in, line);
    } catch (const std::ios::failure &) {
        // The stream itself is broken, with no reason of the system's behind it.
        line = {{}, false, "cannot read the answers"};
    } catch (const std::system_error &e) {
        line = {{}, false, "cannot read the answers: " + e.code().message()};
    } catch (const std::bad_alloc &) {
        line = {{}, false, "cannot read the answers: out of memory"};
    }
    try {
        in.exceptions(exceptions);
    } catch (const std::ios::failure &) {
        // The caller's own exceptions for a state it already has: the quiz is over anyway.
    }
    if (!line.text || !line.stopped.empty()) {
        line.text.reset();
        done = true;
        stopped = line.stopped;
    }
    return line;
}
