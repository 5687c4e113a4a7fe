// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceoptions.h"

#include <climits>

// Turns the arguments of bm-trace into TraceOptions plus one error message, and holds the usage
// and help texts. parseTraceOptions reads the arguments once, sorting each into a flag, an option
// with a value or a positional line, and keeps only the first problem it meets. After that pass it
// checks how the choices combine: --log against --csv, --check-phrases against the search options
// and lines, and how many lines were given. parseCount supplies the number for --run-after.
const char traceUsage[] = "usage: bm-trace [--log | --csv] [--run-after K] [--] INPUT SEARCH\n"
                          "       bm-trace --check-phrases FILE";

const char traceHelp[] =
    "usage: bm-trace [--log | --csv] [--run-after K] [--] INPUT SEARCH\n"
    "       bm-trace --check-phrases FILE\n"
    "\n"
    "Traces a Boyer-Moore search with the bad-character rule for SEARCH in INPUT,\n"
    "one Step press at a time, as the visualiser shows it, for printing on worksheets.\n"
    "INPUT (1 to 55 characters) and SEARCH (1 to 7) are UTF-8 text whose characters\n"
    "Windows-1251 can represent.\n"
    "\n"
    "Output, by default: both lines under rulers of their positions, a table with one\n"
    "row per Step press (what was drawn, what was compared, what changed), and a\n"
    "summary. Comparisons in the summary count distinct pairs of positions: a pair\n"
    "compared again, as by the step after a step that only showed it, counts once.\n"
    "\n"
    "Options:\n"
    "  --log          one line per display call, in order, after \"step N\" or \"run\"\n"
    "  --csv          the table as CSV (RFC 4180, UTF-8, one row per press)\n"
    "  --run-after K  press Step K times (fewer if the search ends), then finish\n"
    "                 with \"Search 2 find\"\n"
    "  --             end of options, for an INPUT or SEARCH that begins with '-'\n"
    "  --check-phrases FILE\n"
    "                 show the first five lines of a phrase file as the Settings\n"
    "                 dialog reads them (Windows-1251), and warn of a line that\n"
    "                 looks like UTF-8 or starts with a byte-order mark; convert\n"
    "                 a UTF-8 file with: iconv -f UTF-8 -t WINDOWS-1251\n"
    "  -h, --help     show this help and exit\n"
    "\n"
    "Exit status: 0 when the search reached its outcome (found or not found);\n"
    "1 when the output could not be written, or --check-phrases warned; 2 for a\n"
    "refused line, an unreadable phrase file or a usage error.\n";

namespace {

// K: decimal digits only. Values past INT_MAX are the same as INT_MAX: no search takes that
// many presses.
std::optional<int> parseCount(const std::string &text) {
    // An empty K, as from "--run-after=", is refused here rather than read as 0.
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Clamping after every digit keeps value at most INT_MAX * 10 + 9, so the long long never
        // overflows: "99999999999" gives INT_MAX, and "007" gives 7.
        if (value > INT_MAX) {
            value = INT_MAX;
        }
    }
    return static_cast<int>(value);
}

} // namespace

ParsedOptions parseTraceOptions(const std::vector<std::string> &args) {
    ParsedOptions parsed;
    TraceOptions &options = parsed.options;
    // Only the first error is kept, so a later check cannot replace the message that explains the
    // earliest mistake.
    const auto fail = [&parsed](const std::string &why) {
        if (parsed.error.empty()) {
            parsed.error = why;
        }
    };
    bool log = false;
    bool csv = false;
    bool endOfOptions = false;
    // The value of an option given as "NAME VALUE" or "NAME=VALUE", at args[i].
    const auto optionValue = [&args](const std::string &name, std::size_t &i, std::string &value) {
        // The exact name takes the next argument as its value and moves i past it. The "NAME="
        // form takes the rest of the same argument, which may be empty.
        if (args[i] == name) {
            if (i + 1 == args.size()) {
                return false;
            }
            value = args[++i];
        } else {
            value = args[i].substr(name.size() + 1);
        }
        return true;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // A lone "-" or any one-character argument counts as a line, not an option. After "--",
        // every argument is a line.
        if (endOfOptions || arg.size() < 2 || arg[0] != '-') {
            options.lines.push_back(arg);
        } else if (arg == "--") {
            endOfOptions = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--log") {
            log = true;
        } else if (arg == "--csv") {
            csv = true;
        } else if (arg == "--check-phrases" || arg.starts_with("--check-phrases=")) {
            std::string value;
            if (!optionValue("--check-phrases", i, value)) {
                fail("--check-phrases needs a FILE");
            } else if (options.checkPhrases) {
                // A repeated option is refused even when both copies give the same value.
                fail("--check-phrases given more than once");
            } else {
                options.checkPhrases = value;
            }
        } else if (arg == "--run-after" || arg.starts_with("--run-after=")) {
            std::string value;
            if (!optionValue("--run-after", i, value)) {
                fail("--run-after needs a number K");
                // Without a value, there is nothing to parse or store.
                continue;
            }
            const std::optional<int> k = parseCount(value);
            if (!k) {
                fail("--run-after: '" + value + "' is not a non-negative integer");
            } else if (options.runAfter) {
                fail("--run-after given more than once");
            } else {
                options.runAfter = k;
            }
        } else {
            fail("unknown option '" + arg + "'");
        }
    }

    if (log && csv) {
        fail("--log and --csv cannot be used together");
    }
    // When --log and --csv are both given, the error above is already set, so it does not matter
    // that Log wins here.
    options.format = log ? TraceFormat::Log : csv ? TraceFormat::Csv : TraceFormat::Table;
    // A phrase check runs instead of a search, so it takes no format, no count and no lines.
    // Without it, exactly two lines, INPUT then SEARCH, are required.
    if (options.checkPhrases) {
        if (log || csv || options.runAfter) {
            fail("--check-phrases cannot be used with --log, --csv or --run-after");
        } else if (!options.lines.empty()) {
            fail("--check-phrases takes no INPUT or SEARCH");
        }
    } else if (options.lines.empty()) {
        fail("missing INPUT and SEARCH");
    } else if (options.lines.size() == 1) {
        fail("missing SEARCH");
    } else if (options.lines.size() > 2) {
        fail("unexpected argument '" + options.lines[2] + "'");
    }
    // The options parsed so far are kept, and only the error is dropped.
    if (options.help) {
        parsed.error.clear();
    }
    return parsed;
}
