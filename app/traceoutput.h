// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tracerecord.h"

#include <ostream>
#include <string>

// The three ways bm-trace writes a traced search, all UTF-8.

// One line per display call, each press introduced by "step N" or "run".
void writeLog(std::ostream &out, const TraceRun &run);

// The two lines under their rulers, the table of presses and the summary.
void writeTable(std::ostream &out, const TraceRun &run);

// A header and one row per press, RFC 4180.
void writeCsv(std::ostream &out, const TraceRun &run);

// A CSV field, quoted when it holds a comma, a quote, CR or LF.
std::string csvField(const std::string &text);
