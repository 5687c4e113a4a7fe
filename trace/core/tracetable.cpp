// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tracetable.h"

#include "cp1251names.h"
#include "tracedescribe.h"

// A character missing from `rows` gets the index one past the last distinct character, which is
// the "any other character" row, so `cell` and `rowName` accept it.
int BadCharacterTable::rowOf(char c) const {
    const std::size_t at = rows.find(c);
    return static_cast<int>(at == std::string::npos ? rows.size() : at);
}

// With search "abcab" and row 'a', j = 5 scans back to k = 4 and gives 1; j = 4 gives nothing. For
// any other character, j = 3 gives 3.
std::optional<int> BadCharacterTable::cell(int row, int j) const {
    if (j < 1 || j > columns()) {
        return std::nullopt;
    }
    if (row >= static_cast<int>(rows.size())) {
        return j;
    }
    const char c = rows[static_cast<std::size_t>(row)];
    if (search[static_cast<std::size_t>(j - 1)] == c) {
        return std::nullopt;
    }
    // Scans right to left, so the nearest occurrence left of j wins.
    for (int k = j - 1; k >= 1; --k) {
        if (search[static_cast<std::size_t>(k - 1)] == c) {
            return j - k;
        }
    }
    return j;
}

std::string BadCharacterTable::rowName(int row) const {
    if (row >= static_cast<int>(rows.size())) {
        return "any other character";
    }
    return visibleChar(cp1251::byteNames(), rows[static_cast<std::size_t>(row)]);
}

// A repeated character keeps only its first row. An empty search gives no rows and no columns, so
// every cell is nothing.
BadCharacterTable badCharacterTable(const std::string &search) {
    BadCharacterTable table{search, {}};
    for (const char c : search) {
        if (table.rows.find(c) == std::string::npos) {
            table.rows += c;
        }
    }
    return table;
}

std::string BadCharacterTable::quotedRowName(int row) const {
    if (row >= static_cast<int>(rows.size())) {
        return rowName(row);
    }
    return quotedChar(cp1251::byteNames(), rows[static_cast<std::size_t>(row)]);
}

std::string tableCellWords(const BadCharacterTable &table, char mismatched, int j) {
    const int row = table.rowOf(mismatched);
    const std::optional<int> by = table.cell(row, j);
    return "Row " + table.quotedRowName(row) + ", column " + std::to_string(j) + ": " +
           (by ? moveByWords(*by) : std::string("no move"));
}

// The same lookup as `tableCellWords`, but with the unquoted row name and the bare shift number.
std::string tableCellNotation(const BadCharacterTable &table, char mismatched, int j) {
    const int row = table.rowOf(mismatched);
    const std::optional<int> shift = table.cell(row, j);
    return "table row " + table.rowName(row) + ", column " + std::to_string(j) + ": shift " +
           (shift ? std::to_string(*shift) : std::string("none"));
}
