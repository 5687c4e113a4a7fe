// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "searchobserver.h"

#include <string>
#include <vector>

// The words in which a comparison, a shift and an outcome are told, the same in a trace and in
// what the main window tells a screen reader. Lines are Windows-1251 bytes, positions count
// from 1; all text returned is UTF-8.

// Between two Shift values: "Shift 0 → 7".
inline constexpr char shiftArrow[] = " \u2192 ";

// A number in digits, and a line's length in characters (one byte each).
std::string num(int value);
int lengthOf(const std::string &line);

// A count with its noun, singular or plural as the count asks: "1 comparison", "2 comparisons".
std::string countOf(int count, const char *one, const char *many);

// Windows-1251 bytes as UTF-8.
std::string toUtf8(const std::string &bytes);

// Code points in UTF-8 text: the width it takes in a column.
int displayWidth(const std::string &utf8);

// A line for showing under its ruler: one code point per character, so columns stay true;
// control characters become their Unicode control pictures, other invisible ones U+FFFD.
std::string visibleLine(const std::string &bytes);

// One character for a sentence: a space as ' ', an invisible character by its code (U+000A).
std::string visibleChar(char byte);

// The character at position pos of a line, for a sentence; "?" outside the line.
std::string charAt(const std::string &line, int pos);

// "s against e": the input character against the search character of a comparison.
std::string comparisonWords(const std::string &input, const std::string &search,
                            const Comparison &comparison);

// Why and how far a mismatch moves the search line: "p at position 5: Shift 7 → 9", or
// "no s left of position 7: Shift 0 → 7" when the search line has no such character left of
// the compared one.
std::string shiftWords(const std::string &input, const Comparison &mismatch, const ShiftMove &move);

// Why a search ended without a find, at the given Shift: the search line does not fit into
// the input line at all, or no longer fits.
std::string notFoundWords(int shift, int searchLength, int inputLength);

// The Shift values a run of moves went through: "Shift 0 → 7 → 9"; empty without a move.
std::string shiftChainWords(const std::vector<ShiftMove> &moves);
