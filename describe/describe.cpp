// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "describe.h"

#include "cp1251.h"

#include <QString>

std::string num(int value) {
    return std::to_string(value);
}

int lengthOf(const std::string &line) {
    return static_cast<int>(line.size());
}

std::string countOf(int count, const char *one, const char *many) {
    return num(count) + " " + (count == 1 ? one : many);
}

std::string toUtf8(const std::string &bytes) {
    return cp1251::decode(bytes).toStdString();
}

int displayWidth(const std::string &utf8) {
    int width = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++width;
        }
    }
    return width;
}

std::string visibleLine(const std::string &bytes) {
    QString shown;
    for (const QChar c : cp1251::decode(bytes)) {
        if (c.unicode() < 0x20) {
            shown += QChar(0x2400 + c.unicode());
        } else if (c.unicode() == 0x7F) {
            shown += QChar(0x2421);
        } else if (c == QLatin1Char(' ') || c.isPrint()) {
            shown += c;
        } else {
            shown += QChar(QChar::ReplacementCharacter);
        }
    }
    return shown.toStdString();
}

std::string visibleChar(char byte) {
    const QString c = cp1251::decode(std::string_view(&byte, 1));
    if (c == QLatin1String(" ")) {
        return "' '";
    }
    if (c.size() != 1 || !c[0].isPrint()) {
        return cp1251::describe(c.isEmpty() ? 0 : c[0].unicode()).toStdString();
    }
    return c.toStdString();
}

std::string charAt(const std::string &line, int pos) {
    if (pos < 1 || pos > lengthOf(line)) {
        return "?";
    }
    return visibleChar(line[static_cast<std::size_t>(pos - 1)]);
}

std::string comparisonWords(const std::string &input, const std::string &search,
                            const Comparison &comparison) {
    return charAt(input, comparison.inputPos) + " against " + charAt(search, comparison.searchPos);
}

std::string shiftWords(const std::string &input, const Comparison &mismatch,
                       const ShiftMove &move) {
    const std::string c = charAt(input, mismatch.inputPos);
    const std::string why = move.k > 0 ? c + " at position " + num(move.k)
                                       : "no " + c + " left of position " + num(mismatch.searchPos);
    return why + ": Shift " + num(move.oldShift) + shiftArrow + num(move.newShift);
}

std::string notFoundWords(int shift, int searchLength, int inputLength) {
    const std::string m = num(searchLength);
    const std::string n = num(inputLength);
    return shift == 0 ? "SearchLine does not fit (m = " + m + " > n = " + n + ")"
                      : "SearchLine no longer fits (Shift + m = " + num(shift + searchLength) +
                            " > n = " + n + ")";
}

std::string shiftChainWords(const std::vector<ShiftMove> &moves) {
    if (moves.empty()) {
        return "";
    }
    std::string words = "Shift " + num(moves.front().oldShift);
    for (const ShiftMove &move : moves) {
        words += shiftArrow + num(move.newShift);
    }
    return words;
}
