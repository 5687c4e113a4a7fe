// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceoptions.h"

#include <algorithm>
#include <climits>
#include <utility>

const char traceUsage[] =
    "usage: bm-trace [--log | --csv | --latex] [--pictures DIR [--scale N]]\n"
    "                [--run-after K] [--] INPUT SEARCH\n"
    "       bm-trace --quiz [--answers-csv FILE [--force]]\n"
    "                [--pictures DIR [--scale N]] [--run-after K] [--] INPUT SEARCH\n"
    "       bm-trace --check-phrases FILE";

const char traceHelp[] =
    "usage: bm-trace [--log | --csv | --latex] [--pictures DIR [--scale N]]\n"
    "                [--run-after K] [--] INPUT SEARCH\n"
    "       bm-trace --quiz [--answers-csv FILE [--force]]\n"
    "                [--pictures DIR [--scale N]] [--run-after K] [--] INPUT SEARCH\n"
    "       bm-trace --check-phrases FILE\n"
    "\n"
    "Traces a Boyer-Moore search with the bad-character rule for SEARCH in INPUT,\n"
    "one Step press at a time, as the visualiser shows it, for worksheets.\n"
    "INPUT (1 to 55 characters) and SEARCH (1 to 7) are UTF-8 text whose characters\n"
    "Windows-1251 can represent.\n"
    "\n"
    "Output, by default: both lines under rulers of their positions, the\n"
    "bad-character table (for each character of SEARCH and any other character,\n"
    "the shift that a mismatch of it at search position j causes), a table with\n"
    "one row per Step press (what was drawn, what was compared, what changed, and\n"
    "the table cell a shift comes from), and a summary. Comparisons in the summary\n"
    "count distinct pairs of positions: a pair compared again, as by the step after\n"
    "a step that only showed it, counts once.\n"
    "\n"
    "Options:\n"
    "  --log          one line per display call, in order, after \"step N\" or \"run\"\n"
    "  --csv          the table as CSV (RFC 4180, UTF-8, one row per press)\n"
    "  --latex        the table as a LaTeX tabular with booktabs rules, UTF-8;\n"
    "                 needs \\usepackage{booktabs}, and for Cyrillic lines the T2A\n"
    "                 font encoding: \\usepackage[T2A]{fontenc},\n"
    "                 \\usepackage[utf8]{inputenc} and\n"
    "                 \\usepackage[russian,english]{babel}\n"
    "  --quiz         predict the search: asks whether SEARCH will be found, then at\n"
    "                 every mismatch the new Shift, reading one answer a line from\n"
    "                 standard input, and ends with the score\n"
    "  --answers-csv FILE\n"
    "                 with --quiz: also write each question, the answer given and\n"
    "                 whether it was right to FILE as CSV; an existing FILE is kept\n"
    "                 unless --force is given\n"
    "  --force        replace an existing --answers-csv FILE\n"
    "  --pictures DIR one PNG per Step press, DIR/step-01.png, step-02.png, ...: the\n"
    "                 strip area of the main window after that press (for the\n"
    "                 last one, as it stands while the outcome box is open); DIR\n"
    "                 is created if missing and must be empty or hold only earlier\n"
    "                 step pictures, which are replaced; needs no display\n"
    "  --scale N      with --pictures: enlarge them N times (1 to 4), without\n"
    "                 smoothing\n"
    "  --run-after K  press Step K times (fewer if the search ends), then finish\n"
    "                 with \"Search 2 find\"\n"
    "  --             end of options, for an INPUT or SEARCH that begins with '-'\n"
    "  --check-phrases FILE\n"
    "                 show the first five lines of a phrase file as the Settings\n"
    "                 dialog reads them (Windows-1251), and warn of a line that\n"
    "                 looks like UTF-8 or starts with a byte-order mark; convert\n"
    "                 a UTF-8 file with: iconv -f UTF-8 -t WINDOWS-1251\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "--pictures goes with every output form; --quiz excludes --log, --csv and\n"
    "--latex.\n"
    "\n"
    "A lesson: let the class fill in the bad-character table first, then predict\n"
    "the shifts with --quiz, then watch the search in the window.\n"
    "\n"
    "Exit status: 0 when the search reached its outcome (found or not found) or the\n"
    "quiz ended; 1 when the output could not be written, --check-phrases warned, the\n"
    "quiz's input ended early or a picture or the answers could not be written; 2\n"
    "for a refused line, a refused file or folder, an unreadable phrase file or a\n"
    "usage error.\n";

std::optional<int> parseCount(const std::string &text) {
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > INT_MAX) {
            value = INT_MAX;
        }
    }
    return static_cast<int>(value);
}

ParsedOptions parseTraceOptions(const std::vector<std::string> &args) {
    ParsedOptions parsed;
    TraceOptions &options = parsed.options;
    const auto fail = [&parsed](const std::string &why) {
        if (parsed.error.empty()) {
            parsed.error = why;
        }
    };
    // The output forms given, in order: at most one of them may be.
    std::vector<std::pair<std::string, TraceFormat>> forms;
    bool endOfOptions = false;
    // The values of --run-after and --scale as given, read once all options are known.
    std::optional<std::string> runAfter;
    std::optional<std::string> scale;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // The value of an option that takes one, as "--name VALUE" or "--name=VALUE".
        const auto valueOf = [&](const std::string &name,
                                 const char *what) -> std::optional<std::string> {
            if (arg == name) {
                if (i + 1 == args.size()) {
                    fail(name + " needs " + what);
                    return std::nullopt;
                }
                return args[++i];
            }
            return arg.substr(name.size() + 1);
        };
        const auto takesValue = [&arg](const std::string &name) {
            return arg == name || arg.starts_with(name + "=");
        };
        const auto once = [&](const std::string &name, const char *what,
                              std::optional<std::string> &slot) {
            const std::optional<std::string> value = valueOf(name, what);
            if (value && slot) {
                fail(name + " given more than once");
            } else if (value) {
                slot = value;
            }
        };
        if (endOfOptions || arg.size() < 2 || arg[0] != '-') {
            options.lines.push_back(arg);
        } else if (arg == "--") {
            endOfOptions = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--log") {
            forms.emplace_back(arg, TraceFormat::Log);
        } else if (arg == "--csv") {
            forms.emplace_back(arg, TraceFormat::Csv);
        } else if (arg == "--latex") {
            forms.emplace_back(arg, TraceFormat::Latex);
        } else if (arg == "--quiz") {
            forms.emplace_back(arg, TraceFormat::Quiz);
        } else if (arg == "--force") {
            options.force = true;
        } else if (takesValue("--run-after")) {
            once("--run-after", "a number K", runAfter);
        } else if (takesValue("--answers-csv")) {
            once("--answers-csv", "a FILE", options.answersCsv);
        } else if (takesValue("--check-phrases")) {
            once("--check-phrases", "a FILE", options.checkPhrases);
        } else if (takesValue("--pictures")) {
            once("--pictures", "a folder DIR", options.pictures);
        } else if (takesValue("--scale")) {
            once("--scale", "a number N", scale);
        } else {
            fail("unknown option '" + arg + "'");
        }
    }

    if (runAfter) {
        options.runAfter = parseCount(*runAfter);
        if (!options.runAfter) {
            fail("--run-after: '" + *runAfter + "' is not a non-negative integer");
        }
    }
    if (scale) {
        const std::optional<int> n = parseCount(*scale);
        if (!n || *n < 1 || *n > 4) {
            fail("--scale: '" + *scale + "' is not a number from 1 to 4");
        } else {
            options.scale = *n;
        }
    }
    for (const auto &[name, path] : {std::pair("--answers-csv", &options.answersCsv),
                                     std::pair("--pictures", &options.pictures)}) {
        if (*path && (*path)->empty()) {
            fail(std::string(name) + " needs a name, not an empty one");
        }
    }
    if (forms.size() > 1) {
        const auto quiz = std::find_if(forms.begin(), forms.end(),
                                       [](const auto &f) { return f.second == TraceFormat::Quiz; });
        if (quiz == forms.end()) {
            fail(forms[0].first + " and " + forms[1].first + " cannot be used together");
        } else {
            fail("--quiz cannot be used with " + forms[quiz == forms.begin() ? 1 : 0].first);
        }
    }
    if (!forms.empty()) {
        options.format = forms.front().second;
    }
    if (options.answersCsv && options.format != TraceFormat::Quiz) {
        fail("--answers-csv needs --quiz");
    }
    if (options.force && !options.answersCsv) {
        fail("--force needs --answers-csv");
    }
    if (scale && !options.pictures) {
        fail("--scale needs --pictures");
    }
    if (options.checkPhrases) {
        if (!forms.empty() || runAfter || options.pictures) {
            fail("--check-phrases cannot be used with --log, --csv, --latex, --quiz, --pictures or "
                 "--run-after");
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
    if (options.help || options.version) {
        parsed.error.clear();
    }
    return parsed;
}
