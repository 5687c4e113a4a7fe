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

// Why a mismatch moves the search line as it does: "p at position 5", or "no s left of
// position 7" when the search line has no such character left of the compared one.
std::string shiftReason(const ByteNames &names, const std::string &input,
                        const Comparison &mismatch, const ShiftMove &move);

// Why and how far a mismatch moves the search line: "p at position 5: Shift 7 → 9", or
// "no s left of position 7: Shift 0 → 7".
std::string shiftWords(const ByteNames &names, const std::string &input, const Comparison &mismatch,
                       const ShiftMove &move);

// Why a search ended without a find, at the given Shift: the search line does not fit into
// the input line at all, or no longer fits.
std::string notFoundWords(int shift, int searchLength, int inputLength);

// The Shift values a run of moves went through: "Shift 0 → 7 → 9"; empty without a move.
std::string shiftChainWords(const std::vector<ShiftMove> &moves);

// The words a student reads (the trace's table and its quiz), without the engine's names. Two
// quantities are named apart everywhere: the alignment is where the search line stands (how
// many input positions lie before its first character, 0 at the start), and the move is how
// far a mismatch moves it (the bad-character table's cell).

// A character quoted for a sentence: 'p', ' ', and ''' for the quotation mark itself; an
// invisible character by its code, unquoted: U+000A.
std::string quotedChar(const ByteNames &names, char byte);

// The character at position pos of a line, quoted; "?" outside the line.
std::string quotedCharAt(const ByteNames &names, const std::string &line, int pos);

// "'s' against 'e'".
std::string comparedWords(const ByteNames &names, const std::string &input,
                          const std::string &search, const Comparison &comparison);

// "input position 15 against search position 6".
std::string pairWords(int inputPos, int searchPos);

// "next: input position 15 against search position 6".
std::string nextPairWords(int inputPos, int searchPos);

// Said of a step that stopped at the first comparison of an alignment, both equal.
inline constexpr char firstShownWords[] = "the first comparison of this alignment is shown";

// How far a move goes: "move by 2".
std::string moveByWords(int by);

// Where it goes: "alignment 7 to 9".
std::string alignmentWords(int from, int to);

// What an alignment means: "starts after position 9"; for 0, "starts at position 1".
std::string startsWords(int alignment);

// Why a mismatch moves the search line as far as it does: "'p' at search position 5" (the
// rightmost one left of the mismatch) or "no 's' left of search position 7".
std::string moveReasonWords(const ByteNames &names, const std::string &input,
                            const Comparison &mismatch, const ShiftMove &move);

// The rule worked out in a sentence: "The rightmost 'p' left of search position 7 is at
// position 5, so the search line moves by 7 − 5 = 2 to put it under the input's 'p'."
std::string moveRuleSentence(const ByteNames &names, const std::string &input,
                             const Comparison &mismatch, const ShiftMove &move);

// Why a search ended without a find at the given alignment: "the search line no longer fits:
// it would end at position 25 of 24", or "does not fit" when it never did.
std::string noFitWords(int alignment, int searchLength, int inputLength);

// The words as a sentence: the first letter a capital (a quoted character stays as it is).
std::string capitalized(std::string words);

// The words of a text, split at the spaces where a line may break (see wrapped).
std::vector<std::string> unbreakableWords(const std::string &utf8);

// Text broken at spaces into lines of at most width code points. A quoted space (' ') and a
// space inside parentheses after a comma, as in "(16, 7)", do not break; a word longer than
// the width is cut. Empty text gives no line.
std::vector<std::string> wrapped(const std::string &utf8, int width);
