// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace bm {

// Longest lines a search accepts, in characters (bytes of Windows-1251).
inline constexpr int maxInputLength = 55;
inline constexpr int maxSearchLength = 7;

// The checks a pair of lines passes before a search is enabled, in order: neither empty,
// the input line at most 55 characters, the search line at most 7. Returns the message of the
// first failed check, or nothing when both lines are accepted. The too-long messages put the
// line on a line of its own, after a line feed and a carriage return (in that order).
std::optional<std::string> acceptMessage(const std::string &inputLine,
                                         const std::string &searchLine);

} // namespace bm
