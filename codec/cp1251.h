// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// Conversion between the program's text and the Windows-1251 bytes its lines are held in,
// through ICU (QStringEncoder/QStringDecoder). Nothing is ever silently replaced.
namespace cp1251 {

struct Encoded {
    std::string bytes;
    // Index in the text of the first character Windows-1251 cannot represent, -1 if none.
    qsizetype badIndex = -1;
    // That character.
    char32_t badChar = 0;

    bool ok() const { return badIndex < 0; }
};

// Every byte stands for a character, so decoding cannot fail.
QString decode(std::string_view bytes);

// The bytes of text, or, when a character has no byte, which character; bytes is then empty.
// U+FEFF (a byte-order mark) has none either, wherever it stands, and is refused like any other.
Encoded encode(QStringView text);

// True when every character of text has a byte.
bool representable(QStringView text);

// A character for a message: U+2713 "✓". A combining mark is shown on a dotted circle
// (U+25CC), so that it does not combine with the quotation mark: U+0301 "◌́".
QString describe(char32_t c);

} // namespace cp1251
