// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line of bm-trace.

enum class TraceFormat { Table, Log, Csv };

struct TraceOptions {
    TraceFormat format = TraceFormat::Table;
    // Step presses before "Search 2 find"; none: Step until the outcome.
    std::optional<int> runAfter;
    bool help = false;
    // --check-phrases FILE: the phrase file to check instead of a search.
    std::optional<std::string> checkPhrases;
    // INPUT and SEARCH, as given (UTF-8).
    std::vector<std::string> lines;
};

struct ParsedOptions {
    TraceOptions options;
    // Why the command line is refused; empty when it is fine.
    std::string error;
};

// Reads the arguments after the program name. --help wins over any error, so that it always
// answers.
ParsedOptions parseTraceOptions(const std::vector<std::string> &args);

// The one-line synopsis and the full --help text.
extern const char traceUsage[];
extern const char traceHelp[];
