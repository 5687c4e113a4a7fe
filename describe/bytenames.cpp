// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bytenames.h"

#include <cstdio>

namespace {

// Writes one code point by hand: one byte below 0x80, two below 0x800, three below 0x10000, else
// four. U+2400 gives 0xE2 (0xE0 | 2), 0x90 (0x80 | 0x10) and 0x80.
std::string utf8(char32_t code) {
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

// "U+000A".
std::string codeName(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

} // namespace

ByteName nameOfCharacter(char32_t code, bool printable) {
    ByteName name;
    name.text = utf8(code);
    if (code < 0x20) {
        // Control codes map onto the control pictures in order: 0x0A becomes U+240A. DEL's
        // picture, U+2421, lies outside that run, hence its own case.
        name.inLine = utf8(0x2400 + code);
    } else if (code == 0x7F) {
        name.inLine = utf8(0x2421);
    } else if (code == U' ' || printable) {
        name.inLine = name.text;
    } else {
        name.inLine = utf8(0xFFFD);
    }
    // A space is quoted here, since bare it would vanish in a sentence; in a line it stays itself.
    if (code == U' ') {
        name.inSentence = "' '";
    } else if (!printable) {
        name.inSentence = codeName(code);
    } else {
        name.inSentence = name.text;
    }
    return name;
}
