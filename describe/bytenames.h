// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <string>

// How each of the 256 byte values of a line is written, all in UTF-8. The words are built from
// these and never decode a byte themselves: whoever knows the lines' code page fills the table
// (the desktop from its codec, the browser from its own decoder) and hands it in.
struct ByteName {
    // The character itself.
    std::string text;
    // In a line shown under its ruler, one code point: a control character as its Unicode
    // control picture, another invisible one as U+FFFD, any other as itself.
    std::string inLine;
    // In a sentence: a space as ' ', an invisible character by its code (U+000A), any other as
    // itself.
    std::string inSentence;
};

using ByteNames = std::array<ByteName, 256>;

// The names of a byte that stands for the character with the code point code; printable is
// what the platform's character classes say of it (not a control, format, private-use or
// unassigned character).
ByteName nameOfCharacter(char32_t code, bool printable);
