// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bytenames.h"
#include "searchobserver.h"
#include "searchstate.h"

#include <string>
#include <vector>

// The words in which a comparison, a shift and an outcome are told, the same in a trace and in
// what the main window tells a screen reader. Lines are bytes, named by the ByteNames handed
// in; positions count from 1; all text returned is UTF-8. Standard C++ only.

// Between two Shift values: "Shift 0 → 7".
inline constexpr char shiftArrow[] = " \u2192 ";

// A number in digits.
std::string num(int value);

// A count with its noun, singular or plural as the count asks: "1 comparison", "2 comparisons".
std::string countOf(int count, const char *one, const char *many);

// A line's bytes as UTF-8.
std::string toUtf8(const ByteNames &names, const std::string &bytes);

// Code points in UTF-8 text: the width it takes in a column.
int displayWidth(const std::string &utf8);

// A line for showing under its ruler: one code point per character, so columns stay true;
// control characters become their Unicode control pictures, other invisible ones U+FFFD.
std::string visibleLine(const ByteNames &names, const std::string &bytes);

// One character for a sentence: a space as ' ', an invisible character by its code (U+000A).
std::string visibleChar(const ByteNames &names, char byte);

// The character at position pos of a line, for a sentence; "?" outside the line.
std::string charAt(const ByteNames &names, const std::string &line, int pos);

// "s against e": the input character against the search character of a comparison.
std::string comparisonWords(const ByteNames &names, const std::string &input,
                            const std::string &search, const Comparison &comparison);

// Why and how far a mismatch moves the search line: "p at position 5: Shift 7 → 9", or
// "no s left of position 7: Shift 0 → 7" when the search line has no such character left of
// the compared one.
std::string shiftWords(const ByteNames &names, const std::string &input, const Comparison &mismatch,
                       const ShiftMove &move);

// Why a search ended without a find, at the given Shift: the search line does not fit into
// the input line at all, or no longer fits.
std::string notFoundWords(int shift, int searchLength, int inputLength);

// The Shift values a run of moves went through: "Shift 0 → 7 → 9"; empty without a move.
std::string shiftChainWords(const std::vector<ShiftMove> &moves);
