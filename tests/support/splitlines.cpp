// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "splitlines.h"

namespace testsupport {

std::vector<std::string> splitLines(std::string_view bytes, int maxLines) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A maxLines of zero or below returns no lines; the loop also ends when start reaches the end,
    // so "a\n" gives one line and not a second, empty one.
    while (start < bytes.size() && static_cast<int>(lines.size()) < maxLines) {
        std::size_t end = bytes.find('\n', start);
        // next skips the line feed; without one, the rest of the bytes is the last line.
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string line;
        line.reserve(end - start);
        for (std::size_t i = start; i < end; ++i) {
            if (bytes[i] != '\r') {
                line.push_back(bytes[i]);
            }
        }
        lines.push_back(std::move(line));
        start = next;
    }
    return lines;
}

} // namespace testsupport
