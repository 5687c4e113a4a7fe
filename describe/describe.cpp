// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "describe.h"

#include <algorithm>

std::string num(int value) {
    return std::to_string(value);
}

// Singular only for exactly 1: countOf(1, "step", "steps") is "1 step", while 0 and 2 take the
// plural.
std::string countOf(int count, const char *one, const char *many) {
    return num(count) + " " + (count == 1 ? one : many);
}

// The byte is cast to unsigned char so that bytes from 0x80 up index entries 128 to 255 rather
// than a negative slot.
std::string toUtf8(const ByteNames &names, const std::string &bytes) {
    std::string text;
    for (const char byte : bytes) {
        text += names[static_cast<unsigned char>(byte)].text;
    }
    return text;
}

// Counts code points, not bytes: every byte except a continuation byte (10xxxxxx) adds one, so
// "é", C3 A9, counts 1.
int displayWidth(const std::string &utf8) {
    int width = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++width;
        }
    }
    return width;
}

// Each inLine entry is one code point, so the result has one code point per byte and its
// displayWidth equals the byte count, which keeps it under a ruler.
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

// Positions are 1-based; anything outside 1 to lengthOf(line) gives "?" instead of reading past
// the string.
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

// A k above 0 is where the character was found in the search line; otherwise the words say it is
// missing left of the mismatched search position.
std::string shiftReason(const ByteNames &names, const std::string &input,
                        const Comparison &mismatch, const ShiftMove &move) {
    const std::string c = charAt(names, input, mismatch.inputPos);
    return move.k > 0 ? c + " at position " + num(move.k)
                      : "no " + c + " left of position " + num(mismatch.searchPos);
}

std::string shiftWords(const ByteNames &names, const std::string &input, const Comparison &mismatch,
                       const ShiftMove &move) {
    return shiftReason(names, input, mismatch, move) + ": Shift " + num(move.oldShift) +
           shiftArrow + num(move.newShift);
}

// Shift 0 means the first alignment already overhangs: m 7 and n 5 give "m = 7 > n = 5"; at shift
// 3 with n 8 it reads "Shift + m = 10 > n = 8".
std::string notFoundWords(int shift, int searchLength, int inputLength) {
    const std::string m = num(searchLength);
    const std::string n = num(inputLength);
    return shift == 0 ? "SearchLine does not fit (m = " + m + " > n = " + n + ")"
                      : "SearchLine no longer fits (Shift + m = " + num(shift + searchLength) +
                            " > n = " + n + ")";
}

// Reads oldShift of the first move only, then appends each move's newShift: moves 0 to 1 and 1 to
// 3 give "Shift 0", then the arrow and 1, then the arrow and 3.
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

std::string quotedChar(const ByteNames &names, char byte) {
    const std::string &shown = visibleChar(names, byte);
    // A space comes quoted already, an invisible character by its code point.
    if (shown == "' '" || shown.starts_with("U+")) {
        return shown;
    }
    return "'" + shown + "'";
}

std::string quotedCharAt(const ByteNames &names, const std::string &line, int pos) {
    if (pos < 1 || pos > lengthOf(line)) {
        return "?";
    }
    return quotedChar(names, line[static_cast<std::size_t>(pos - 1)]);
}

std::string comparedWords(const ByteNames &names, const std::string &input,
                          const std::string &search, const Comparison &comparison) {
    return quotedCharAt(names, input, comparison.inputPos) + " against " +
           quotedCharAt(names, search, comparison.searchPos);
}

std::string pairWords(int inputPos, int searchPos) {
    return "input position " + num(inputPos) + " against search position " + num(searchPos);
}

std::string nextPairWords(int inputPos, int searchPos) {
    return "next: " + pairWords(inputPos, searchPos);
}

std::string moveByWords(int by) {
    return "move by " + num(by);
}

std::string alignmentWords(int from, int to) {
    return "alignment " + num(from) + " to " + num(to);
}

std::string startsWords(int alignment) {
    return alignment == 0 ? std::string("starts at position 1")
                          : "starts after position " + num(alignment);
}

std::string moveReasonWords(const ByteNames &names, const std::string &input,
                            const Comparison &mismatch, const ShiftMove &move) {
    const std::string c = quotedCharAt(names, input, mismatch.inputPos);
    return move.k > 0 ? c + " at search position " + num(move.k)
                      : "no " + c + " left of search position " + num(mismatch.searchPos);
}

// The distance is the mismatch's search position j minus k: j 5 and k 2 give "moves by 5 − 2 = 3";
// with no such character (k 0) the move is j itself.
std::string moveRuleSentence(const ByteNames &names, const std::string &input,
                             const Comparison &mismatch, const ShiftMove &move) {
    const std::string c = quotedCharAt(names, input, mismatch.inputPos);
    const std::string j = num(mismatch.searchPos);
    if (move.k > 0) {
        return "The rightmost " + c + " left of search position " + j + " is at position " +
               num(move.k) + ", so the search line moves by " + j + " \u2212 " + num(move.k) +
               " = " + num(mismatch.searchPos - move.k) + " to put it under the input's " + c + ".";
    }
    return "There is no " + c + " left of search position " + j +
           ", so the search line moves just past the input's " + c + ": by " + j + ".";
}

// The end is alignment plus m: alignment 3 with m 7 and n 8 gives "no longer fits: it would end at
// position 10 of 8".
std::string noFitWords(int alignment, int searchLength, int inputLength) {
    return std::string("the search line ") + (alignment == 0 ? "does not fit" : "no longer fits") +
           ": it would end at position " + num(alignment + searchLength) + " of " +
           num(inputLength);
}

// Only an ASCII lower-case first byte is changed; a leading quote or multibyte letter stays as it
// is.
std::string capitalized(std::string words) {
    if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') {
        words[0] = static_cast<char>(words[0] - 'a' + 'A');
    }
    return words;
}

// Splits at spaces, except the space of a quoted ' ' and a space after a comma inside parentheses,
// so "(3, 4)" stays one word; depth never drops below 0 on a stray ')'.
std::vector<std::string> unbreakableWords(const std::string &utf8) {
    std::vector<std::string> words;
    std::string word;
    int depth = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // The opening quote must start the text or follow a space, so a space between one word's
        // closing quote and the next word's opening quote still splits.
        const bool quotedSpace = c == ' ' && i > 0 && utf8[i - 1] == '\'' && i + 1 < utf8.size() &&
                                 utf8[i + 1] == '\'' && (i < 2 || utf8[i - 2] == ' ');
        const bool inPair = c == ' ' && depth > 0 && utf8[i - 1] == ',';
        if (c == ' ' && !quotedSpace && !inPair) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
            continue;
        }
        depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
        word += c;
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// Greedy: a word joins the current line when line, one space and word fit in width code points,
// otherwise the line is closed; widths below 1 count as 1.
std::vector<std::string> wrapped(const std::string &utf8, int width) {
    width = std::max(width, 1);
    std::vector<std::string> lines;
    std::string line;
    for (const std::string &word : unbreakableWords(utf8)) {
        if (line.empty()) {
            line = word;
        } else if (displayWidth(line) + 1 + displayWidth(word) <= width) {
            line += ' ' + word;
        } else {
            lines.push_back(line);
            line = word;
        }
        // A word wider than the width is cut after its first width code points.
        while (displayWidth(line) > width) {
            std::size_t end = 0;
            for (int points = 0; end < line.size(); ++end) {
                if ((static_cast<unsigned char>(line[end]) & 0xC0) != 0x80 && points++ == width) {
                    break;
                }
            }
            lines.push_back(line.substr(0, end));
            line.erase(0, end);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}
