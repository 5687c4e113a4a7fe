// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <string_view>

// UTF-8 text from outside the program (the trace tool's command line), through Qt's
// QStringDecoder and its error flag: ill-formed text is refused, never repaired.
namespace utf8 {

struct Decoded {
    QString text;
    // Offset of the first byte of the first ill-formed sequence (a stray or cut-off byte, an
    // overlong form, an encoded surrogate, anything past U+10FFFF), -1 if none; text is then
    // empty.
    qsizetype badByte = -1;

    bool ok() const { return badByte < 0; }
};

// A byte order mark at the start is kept as the character U+FEFF.
Decoded decode(std::string_view bytes);

} // namespace utf8
