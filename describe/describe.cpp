// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "describe.h"

std::string num(int value) {
    return std::to_string(value);
}

std::string countOf(int count, const char *one, const char *many) {
    return num(count) + " " + (count == 1 ? one : many);
}

std::string toUtf8(const ByteNames &names, const std::string &bytes) {
    std::string text;
    for (const char byte : bytes) {
        text += names[static_cast<unsigned char>(byte)].text;
    }
    return text;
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

std::string visibleLine(const ByteNames &names, const std::string &bytes) {
    std::string shown;
    for (const char byte : bytes) {
        shown += names[static_cast<unsigned char>(byte)].inLine;
    }
    return shown;
}

std::string visibleChar(const ByteNames &names, char byte) {
    return names[static_cast<unsigned char>(byte)].inSentence;
}

std::string charAt(const ByteNames &names, const std::string &line, int pos) {
    if (pos < 1 || pos > lengthOf(line)) {
        return "?";
    }
    return visibleChar(names, line[static_cast<std::size_t>(pos - 1)]);
}

std::string comparisonWords(const ByteNames &names, const std::string &input,
                            const std::string &search, const Comparison &comparison) {
    return charAt(names, input, comparison.inputPos) + " against " +
           charAt(names, search, comparison.searchPos);
}

std::string shiftWords(const ByteNames &names, const std::string &input, const Comparison &mismatch,
                       const ShiftMove &move) {
    const std::string c = charAt(names, input, mismatch.inputPos);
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
