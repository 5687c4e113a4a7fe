// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line of bm-trace.

enum class TraceFormat { Table, Log, Csv, Latex, LatexDocument, Quiz };

struct TraceOptions {
    TraceFormat format = TraceFormat::Table;
    // Step presses before "Search 2 find"; none: Step until the outcome.
    std::optional<int> runAfter;
    bool help = false;
    bool version = false;
    // --quiz --answers-csv FILE: where the answers go; --force replaces an existing file.
    std::optional<std::string> answersCsv;
    bool force = false;
    // --latex-document --worksheet: blanks for the student and an answer key.
    bool worksheet = false;
    // --pictures DIR: a PNG of the strips per Step press, enlarged scale times.
    std::optional<std::string> pictures;
    int scale = 1;
    // --check-phrases FILE: the phrase file to check instead of a search.
    std::optional<std::string> checkPhrases;
    // --random [--seed N] [--cyrillic]: an exercise made from the seed instead of INPUT and
    // SEARCH; without --seed, from a seed drawn at random.
    bool random = false;
    std::optional<std::uint32_t> seed;
    bool cyrillic = false;
    // --quiz --answers-csv FILE --student NAME: whose answers they are.
    std::optional<std::string> student;
    // --grade FILE...: the answers files, in lines, merged into one CSV.
    bool grade = false;
    // INPUT and SEARCH, as given (UTF-8); with --grade, the files.
    std::vector<std::string> lines;
};

struct ParsedOptions {
    TraceOptions options;
    // Why the command line is refused; empty when it is fine.
    std::string error;
};

// Reads the arguments after the program name. --help and --version win over any error, so
// that they always answer.
ParsedOptions parseTraceOptions(const std::vector<std::string> &args);

// A count as the command line and the quiz take it: decimal digits only, values past INT_MAX
// the same as INT_MAX. Nothing for anything else, an empty text included.
std::optional<int> parseCount(const std::string &text);

// A seed for --random: decimal digits only, 0 to 4294967295. Nothing for anything else.
std::optional<std::uint32_t> parseSeed(const std::string &text);

// The synopsis, printed after a usage error, and the full --help text, which begins with it.
extern const char traceUsage[];
std::string traceHelp();
