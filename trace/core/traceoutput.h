// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tracerecord.h"

#include <ostream>
#include <string>

// The ways bm-trace writes a traced search, all UTF-8.

// One line per display call, each press introduced by "step N" or "run".
void writeLog(std::ostream &out, const TraceRun &run);

// The two lines under their rulers, the bad-character table, the table of presses and the
// summary. Given a width (a terminal's columns), the tables fit it, their long cells wrapped;
// 0 writes each row on one line, however long.
void writeTable(std::ostream &out, const TraceRun &run, int width = 0);

// Both lines under their rulers, as the table and the quiz begin.
void writeLines(std::ostream &out, const TraceRun &run);

// The bad-character table of the search line, fitted to width as writeTable does.
void writeBadCharacterTable(std::ostream &out, const std::string &search, int width = 0);

// The table of presses as a LaTeX tabular with booktabs rules.
void writeLatex(std::ostream &out, const TraceRun &run);

// UTF-8 text for a LaTeX document in the T2A font encoding with UTF-8 input: the characters
// TeX gives a meaning (\ { } $ & # ^ _ % ~, and " under babel's Russian), those that form
// ligatures and those not in every font encoding become commands; everything else, Cyrillic
// included, stays as it is.
std::string latexText(const std::string &utf8);

// A header and one row per press, RFC 4180.
void writeCsv(std::ostream &out, const TraceRun &run);

// A CSV field, quoted when it holds a comma, a quote, CR or LF. One that a spreadsheet would
// take for a formula (it begins with =, +, -, @, a tab or CR) is quoted with an apostrophe
// before the text, so that the spreadsheet shows it as text.
std::string csvField(const std::string &text);
