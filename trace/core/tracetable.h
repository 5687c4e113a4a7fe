// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

// The bad-character table as students fill it in by hand: a row for each distinct character of
// the search line and one for any other character, a column for each compared position
// j = 1..m. A cell holds the shift that a mismatch of the row's character at position j causes:
// the rightmost occurrence of it left of j comes under it (j - k), or, without one, the search
// line moves just past it (j).

struct BadCharacterTable {
    std::string search; // Windows-1251 bytes
    // The distinct characters of the search line in the order they first occur; the row after
    // the last of them is "any other character".
    std::string rows;

    int columns() const { return static_cast<int>(search.size()); }
    // The row a mismatched character is looked up in.
    int rowOf(char c) const;
    // The shift in row `row` at column j, or nothing where the row's character is the search
    // line's own at j: no mismatch can happen there.
    std::optional<int> cell(int row, int j) const;
    // The row's name in the trace's words: the character, or "any other character".
    std::string rowName(int row) const;
    // The same for a sentence, the character quoted: 'p'.
    std::string quotedRowName(int row) const;
};

BadCharacterTable badCharacterTable(const std::string &search);

// Where a move comes from, in words: "Row 'p', column 7: move by 2".
std::string tableCellWords(const BadCharacterTable &table, char mismatched, int j);

// The same as the CSV writes it: "table row p, column 7: shift 2".
std::string tableCellNotation(const BadCharacterTable &table, char mismatched, int j);
