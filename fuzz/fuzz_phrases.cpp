// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The phrase-file reader on any bytes: readLine on a file holding the bytes gives, for every k,
// line k of the plain reading of all the bytes at once (the tests' splitLines), which holds at
// most the lines asked for and no carriage return.

#include "scratchfile.h"
#include "splitlines.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const ScratchFile file("bm-fuzz-phrases");
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    const std::vector<std::string> six = testsupport::splitLines(bytes, 6);
    if (six.size() > 6) {
        fail("more lines than asked for");
    }
    for (const std::string &line : six) {
        if (line.find('\r') != std::string::npos) {
            fail("a carriage return in a line");
        }
    }

    file.write(bytes.data(), bytes.size());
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
