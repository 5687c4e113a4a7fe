// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The phrase-file reader on any bytes: splitLines(bytes, 5) gives at most five lines, none
// holding a carriage return, equal to a plain reading of the rules; and readLine on a file
// holding the bytes gives the same line k for every k.

#include "scratchfile.h"
#include "textfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "fuzz_phrases: %s\n", what);
    std::abort();
}

// A line ends at a line feed; a carriage return is dropped wherever it stands (before a line
// feed, it is simply the last byte dropped); the last line needs no line end.
std::vector<std::string> plainSplit(std::string_view bytes, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (const char c : bytes) {
        if (lines.size() == maxLines) {
            break;
        }
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
        } else {
            open = true;
            if (c != '\r') {
                line.push_back(c);
            }
        }
    }
    if (open && lines.size() < maxLines) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const ScratchFile file("bm-fuzz-phrases");
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    const std::vector<std::string> lines = textfile::splitLines(bytes, 5);
    if (lines.size() > 5) {
        fail("more than five lines");
    }
    for (const std::string &line : lines) {
        if (line.find('\r') != std::string::npos) {
            fail("a carriage return in a line");
        }
    }
    if (lines != plainSplit(bytes, 5)) {
        fail("splitLines differs from the plain reading");
    }

    file.write(bytes.data(), bytes.size());
    const std::vector<std::string> six = plainSplit(bytes, 6);
    for (int k = 0; k <= 6; ++k) {
        const textfile::LineResult r = textfile::readLine(file.name(), k);
        if (!r.ok()) {
            fail("readLine reports an error on a readable file");
        }
        std::string expected;
        if (k >= 1 && static_cast<std::size_t>(k) <= six.size()) {
            expected = six[static_cast<std::size_t>(k - 1)].substr(0, textfile::maxKeptLineBytes);
        }
        if (r.line != expected) {
            fail("readLine differs from splitLines");
        }
    }
    return 0;
}
