// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bytenames.h"
#include "searchobserver.h"

#include <string>
#include <vector>

// The words of a step for the ear, where they differ from describe.h: what a screen reader
// speaks, said without arrows, which a speech synthesiser reads out as symbols ("right
// arrow"). With them the ear hears describe.h's words without formulas or the engine's flag
// names (noFitWords, firstShownWords). Lines are Windows-1251
// bytes named by the ByteNames handed in (bytenames.h), positions count from 1; all text returned
// is UTF-8.

// Why and how far a mismatch moves the search line: "p at position 5: Shift 7 to 9".
std::string heardShiftWords(const ByteNames &names, const std::string &input,
                            const Comparison &mismatch, const ShiftMove &move);

// The Shift values a run of moves went through: "Shift 0 to 7", "Shift 0, then 7, 9 and 12";
// empty without a move.
std::string heardShiftChainWords(const std::vector<ShiftMove> &moves);
