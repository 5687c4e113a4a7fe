// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cp1251names.h"

#include "cp1251.h"

#include <QString>

namespace cp1251 {

namespace {

// Decodes the one byte and keeps its first UTF-16 unit, 0 if nothing came back; it counts as
// printable only when exactly one printable unit came back.
ByteName nameOf(char byte) {
    const QString c = decode(std::string_view(&byte, 1));
    const char16_t code = c.isEmpty() ? 0 : c[0].unicode();
    return nameOfCharacter(code, c.size() == 1 && c[0].isPrint());
}

} // namespace

const ByteNames &byteNames() {
    // Filled on the first call; later calls return the same table.
    static const ByteNames names = [] {
        ByteNames all;
        for (int byte = 0; byte < 256; ++byte) {
            all[static_cast<std::size_t>(byte)] = nameOf(static_cast<char>(byte));
        }
        return all;
    }();
    return names;
}

} // namespace cp1251
