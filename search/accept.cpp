// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accept.h"

namespace bm {

std::optional<std::string> acceptMessage(const std::string &inputLine,
                                         const std::string &searchLine) {
    // Emptiness is checked before either length, so an empty search line beside a 60-character
    // input line gets "Empty substring!", not a length message.
    if (searchLine.empty() || inputLine.empty()) {
        return "Empty substring!";
    }
    // The input line is measured before the search line, so when both are too long only the input
    // line's message comes back.
    if (inputLine.size() > static_cast<std::size_t>(maxInputLength)) {
        return "Too long substring!\n\r" + inputLine;
    }
    if (searchLine.size() > static_cast<std::size_t>(maxSearchLength)) {
        return "Too long string!\n\r" + searchLine;
    }
    return std::nullopt;
}

} // namespace bm
