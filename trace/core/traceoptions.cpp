// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceoptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

// The synopsis is one string of several lines with no newline at its end. The option names here,
// in helpBody and in the QCommandLineOption list of parseTraceOptions are written out separately,
// and none is derived from another, so a new or renamed option has to be changed in all three.
const char traceUsage[] =
    "usage: bm-trace [--log | --csv | --latex | --latex-document [--worksheet]]\n"
    "                [--pictures DIR [--scale N]] [--run-after K] LINES\n"
    "       bm-trace --quiz [--answers-csv FILE [--force] [--student NAME]]\n"
    "                [--pictures DIR [--scale N]] [--run-after K] LINES\n"
    "       bm-trace --grade FILE...\n"
    "       bm-trace --check-phrases FILE\n"
    "where LINES is [--] INPUT SEARCH, or --random [--seed N] [--cyrillic]";

namespace {

// What --help prints after the usage.
const char helpBody[] =
    "Traces a Boyer-Moore search with the bad-character rule for SEARCH in INPUT,\n"
    "one Step press at a time, as the visualiser shows it, for worksheets.\n"
    "INPUT (1 to 55 characters) and SEARCH (1 to 7) are UTF-8 text whose characters\n"
    "Windows-1251 can represent.\n"
    "\n"
    "Output, by default: both lines under rulers of their positions, the\n"
    "bad-character table (for each character of SEARCH and any other character,\n"
    "how far a mismatch of it at search position j moves the search line), a\n"
    "table with one row per Step press (what was drawn, what was compared, what\n"
    "changed, and the table cell a move comes from), and a summary, which says\n"
    "why when the naive search needs fewer comparisons. The alignment is where\n"
    "the search line stands: at alignment A it starts after input position A.\n"
    "Comparisons in the summary count distinct pairs of positions: a pair compared\n"
    "again, as by the step after a step that only showed it, counts once. On a\n"
    "terminal the tables fit its width, long cells wrapped; a file or a pipe gets\n"
    "each row on one line. --log and --csv keep the engine's own terms.\n"
    "\n"
    "Options:\n"
    "  --log          one line per display call, in order, after \"step N\" or \"run\"\n"
    "  --csv          the table as CSV (RFC 4180, UTF-8, one row per press)\n"
    "  --latex        the table as a LaTeX tabular with booktabs rules, UTF-8;\n"
    "                 needs \\usepackage{booktabs}, and for Cyrillic lines the T2A\n"
    "                 font encoding: \\usepackage[T2A]{fontenc},\n"
    "                 \\usepackage[utf8]{inputenc} and\n"
    "                 \\usepackage[russian,english]{babel}\n"
    "  --latex-document\n"
    "                 a complete LaTeX document for A4 that pdflatex compiles:\n"
    "                 both lines as cells under rulers, the bad-character table\n"
    "                 and the presses, with how far the search line moves (move\n"
    "                 by) and where it then stands (alignment) at each mismatch\n"
    "  --worksheet    with --latex-document: the move-by and alignment cells left\n"
    "                 blank for the student, and an answer key on a page of its own\n"
    "  --quiz         predict the search: asks whether SEARCH will be found (y or\n"
    "                 n, да or нет), then at every mismatch how far the search\n"
    "                 line moves (the new alignment counts as right too), reading\n"
    "                 one answer a line from standard input; a wrong answer is\n"
    "                 named if it is a typical mistake and gets one more try with\n"
    "                 a hint; ends with the score\n"
    "  --answers-csv FILE\n"
    "                 with --quiz: also write each question, the answer given and\n"
    "                 whether it was right (at once or after the hint) to FILE as\n"
    "                 CSV; an existing FILE is kept unless --force is given\n"
    "  --force        replace an existing --answers-csv FILE\n"
    "  --student NAME with --answers-csv: whose answers they are; every record of\n"
    "                 FILE also holds the lines, the seed of a --random exercise and\n"
    "                 the time (ISO 8601), and the last one the score\n"
    "  --grade FILE...\n"
    "                 merge a class's --answers-csv files into one CSV on standard\n"
    "                 output: a row per file with the student (or the file's name),\n"
    "                 the lines, the seed, the time, right, after hint or wrong for\n"
    "                 each question and the score; a file that is not an answers\n"
    "                 file is named and nothing is written\n"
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
    "  --random       instead of INPUT and SEARCH, an exercise made from a seed: a\n"
    "                 search with 3 to 8 mismatches of both kinds (the character\n"
    "                 occurs left of j, or not at all) that is found in about two\n"
    "                 of three seeds; the seed is printed so that the exercise can\n"
    "                 be made again, on standard error beside --log and --csv\n"
    "  --seed N       with --random: the seed, 0 to 4294967295; without it one is\n"
    "                 drawn at random\n"
    "  --cyrillic     with --random: Cyrillic letters instead of Latin ones\n"
    "  --check-phrases FILE\n"
    "                 show the first five lines of a phrase file as the Settings\n"
    "                 dialog reads them (Windows-1251), and warn of a line that\n"
    "                 looks like UTF-8 or starts with a byte-order mark; convert\n"
    "                 a UTF-8 file with: iconv -f UTF-8 -t WINDOWS-1251\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "--pictures goes with every output form; --quiz excludes --log, --csv, --latex\n"
    "and --latex-document.\n"
    "\n"
    "A lesson: let the class fill in the bad-character table first (a handout from\n"
    "--latex-document --worksheet, an exercise each with --random --seed N), then\n"
    "predict how far each mismatch moves the search line with --quiz, keeping the\n"
    "answers with --answers-csv and --student for --grade, then watch the search in\n"
    "the window.\n"
    "\n"
    "Exit status: 0 when the search reached its outcome (found or not found) or the\n"
    "quiz ended; 1 when the output could not be written, --check-phrases warned, the\n"
    "quiz's input ended early or a picture or the answers could not be written; 2\n"
    "for a refused line, a refused file or folder, an unreadable phrase file or a\n"
    "usage error.\n";

} // namespace

// The first newline ends the last synopsis line and the second leaves a blank line before the help
// body, which carries its own final newline.
std::string traceHelp() {
    return std::string(traceUsage) + "\n\n" + helpBody;
}

namespace {

// Decimal digits only, their value stopping at cap; nothing for anything else.
std::optional<long long> digitsValue(const std::string &text, long long cap) {
    // The empty text is refused here, because the loop would otherwise return 0 for it.
    if (text.empty()) {
        return std::nullopt;
    }
    // The value is clamped to cap at every digit, so value * 10 + 9 never passes ten times cap
    // plus nine, which long long holds for both caps used here. For example, "3000000000" with cap
    // INT_MAX reaches 2147483647 and stays there.
    long long value = 0;
    for (const char c : text) {
        // Any other character refuses the whole text, so a sign, a space or a decimal point gives
        // nothing. For example, "+5", "-1" and " 7" are all refused.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = std::min(value * 10 + (c - '0'), cap);
    }
    return value;
}

} // namespace

std::optional<int> parseCount(const std::string &text) {
    // An overlong count is clamped rather than refused, so "99999999999" gives INT_MAX. The cast
    // keeps the value, since digitsValue never returns more than INT_MAX.
    const std::optional<long long> value = digitsValue(text, INT_MAX);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

std::optional<std::uint32_t> parseSeed(const std::string &text) {
    constexpr long long largest = UINT32_MAX;
    // The cap is one past the largest seed, so every number above UINT32_MAX lands on largest + 1
    // and is refused below. With a cap of largest, "4294967296" would clamp to 4294967295 and be
    // accepted.
    const std::optional<long long> value = digitsValue(text, largest + 1);
    if (!value || *value > largest) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

namespace {

// The parser sees the arguments one byte per character, so that a line that is not valid
// UTF-8 comes back byte for byte and is refused later with the position of its bad byte.
QString asLatin1(const std::string &bytes) {
    // Each byte becomes the character of the same code, and asBytes turns each one back into that
    // byte. An argument therefore returns byte for byte, whatever its encoding.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string asBytes(const QString &latin1) {
    return latin1.toLatin1().toStdString();
}

} // namespace

// Every check below runs even after one has failed, and fail keeps only the first message, so the
// order of the checks decides which error is reported. The options stay filled in as far as they
// could be read.
ParsedOptions parseTraceOptions(const std::vector<std::string> &args) {
    ParsedOptions parsed;
    TraceOptions &options = parsed.options;
    const auto fail = [&parsed](const std::string &why) {
        if (parsed.error.empty()) {
            parsed.error = why;
        }
    };

    // The help is traceHelp, so the options carry no descriptions of their own.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version(QStringLiteral("version"), {});
    const QCommandLineOption force(QStringLiteral("force"), {});
    const QCommandLineOption worksheet(QStringLiteral("worksheet"), {});
    const QCommandLineOption random(QStringLiteral("random"), {});
    const QCommandLineOption cyrillic(QStringLiteral("cyrillic"), {});
    const QCommandLineOption seed(QStringLiteral("seed"), {}, QStringLiteral("N"));
    const QCommandLineOption student(QStringLiteral("student"), {}, QStringLiteral("NAME"));
    const QCommandLineOption grade(QStringLiteral("grade"), {});
    const QCommandLineOption runAfter(QStringLiteral("run-after"), {}, QStringLiteral("K"));
    const QCommandLineOption answersCsv(QStringLiteral("answers-csv"), {}, QStringLiteral("FILE"));
    const QCommandLineOption checkPhrases(QStringLiteral("check-phrases"), {},
                                          QStringLiteral("FILE"));
    const QCommandLineOption pictures(QStringLiteral("pictures"), {}, QStringLiteral("DIR"));
    const QCommandLineOption scale(QStringLiteral("scale"), {}, QStringLiteral("N"));
    // The output forms, at most one of which may be given.
    const std::pair<QString, TraceFormat> formNames[] = {
        {QStringLiteral("log"), TraceFormat::Log},
        {QStringLiteral("csv"), TraceFormat::Csv},
        {QStringLiteral("latex"), TraceFormat::Latex},
        {QStringLiteral("latex-document"), TraceFormat::LatexDocument},
        {QStringLiteral("quiz"), TraceFormat::Quiz}};

    QCommandLineParser parser;
    // "-name" is one option, as "--name" is, so that a refused one is named whole.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({help, version, force, worksheet, random, cyrillic, seed, student, grade,
                       runAfter, answersCsv, checkPhrases, pictures, scale});
    for (const auto &[name, form] : formNames) {
        parser.addOption(QCommandLineOption(name, {}));
    }
    // QCommandLineParser::parse treats the first element as the program name and skips it. The
    // args start after the program name, so a name is put in front of them.
    QStringList arguments{QStringLiteral("bm-trace")};
    for (const std::string &arg : args) {
        arguments.append(asLatin1(arg));
    }
    // A parse error, such as an unknown option or a missing value, does not stop the function.
    // Because it is the first call to fail, its text is the one kept.
    if (!parser.parse(arguments)) {
        fail(asBytes(parser.errorText()));
    }
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    options.force = parser.isSet(force);
    options.worksheet = parser.isSet(worksheet);
    options.random = parser.isSet(random);
    options.cyrillic = parser.isSet(cyrillic);
    options.grade = parser.isSet(grade);
    // The positional arguments include everything after "--", so an INPUT or SEARCH that begins
    // with '-' arrives here. With --grade they are the file names.
    for (const QString &line : parser.positionalArguments()) {
        options.lines.push_back(asBytes(line));
    }

    // The value of an option that may be given once.
    const auto once = [&](const QCommandLineOption &option) -> std::optional<std::string> {
        const QStringList values = parser.values(option);
        if (values.size() > 1) {
            fail("--" + asBytes(option.names().constFirst()) + " given more than once");
        }
        if (values.isEmpty()) {
            return std::nullopt;
        }
        return asBytes(values.constFirst());
    };
    // Run-after, scale and seed are kept as text, so that they can be parsed after all options are
    // read and quoted as typed in their messages.
    const std::optional<std::string> runAfterText = once(runAfter);
    options.answersCsv = once(answersCsv);
    options.checkPhrases = once(checkPhrases);
    options.pictures = once(pictures);
    const std::optional<std::string> scaleText = once(scale);
    const std::optional<std::string> seedText = once(seed);
    options.student = once(student);

    // The output forms given, in order.
    std::vector<std::pair<std::string, TraceFormat>> forms;
    // optionNames lists the options in the order in which they were given, without dashes and
    // repeated as often as they occur. forms therefore keeps command-line order, and "--csv --csv"
    // counts as two forms.
    for (const QString &name : parser.optionNames()) {
        for (const auto &[formName, form] : formNames) {
            if (name == formName) {
                forms.emplace_back("--" + asBytes(name), form);
            }
        }
    }

    // "0" is accepted as a count, which means no Step press before the full run.
    if (runAfterText) {
        options.runAfter = parseCount(*runAfterText);
        if (!options.runAfter) {
            fail("--run-after: '" + *runAfterText + "' is not a non-negative integer");
        }
    }
    if (scaleText) {
        const std::optional<int> n = parseCount(*scaleText);
        // parseCount clamps, so "99999999999" becomes INT_MAX and fails the upper bound here, and
        // the message quotes the text as it was typed.
        if (!n || *n < 1 || *n > 4) {
            fail("--scale: '" + *scaleText + "' is not a number from 1 to 4");
        } else {
            options.scale = *n;
        }
    }
    if (seedText) {
        options.seed = parseSeed(*seedText);
        if (!options.seed) {
            fail("--seed: '" + *seedText + "' is not a number from 0 to 4294967295");
        }
    }
    // Pointers to the three optional members let one loop check them all. An option given with an
    // empty value, such as --student "", is refused, while an absent option passes.
    for (const auto &[name, path] :
         {std::pair("--answers-csv", &options.answersCsv),
          std::pair("--pictures", &options.pictures), std::pair("--student", &options.student)}) {
        if (*path && (*path)->empty()) {
            fail(std::string(name) + " needs a name, not an empty one");
        }
    }
    // With no --quiz, the first two forms are named in the order given. With --quiz, the first
    // other form is named. For example, "--csv --quiz --log" names --csv, while "--quiz --log"
    // names --log.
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
        // The first form wins even after the error above. The dependency checks below then judge,
        // for instance, --answers-csv against that first form.
        options.format = forms.front().second;
    }
    if (options.answersCsv && options.format != TraceFormat::Quiz) {
        fail("--answers-csv needs --quiz");
    }
    if (options.student && !options.answersCsv) {
        fail("--student needs --answers-csv");
    }
    if (options.force && !options.answersCsv) {
        fail("--force needs --answers-csv");
    }
    if (options.worksheet && options.format != TraceFormat::LatexDocument) {
        fail("--worksheet needs --latex-document");
    }
    if (seedText && !options.random) {
        fail("--seed needs --random");
    }
    if (options.cyrillic && !options.random) {
        fail("--cyrillic needs --random");
    }
    if (scaleText && !options.pictures) {
        fail("--scale needs --pictures");
    }
    // --grade, --check-phrases, --random and plain INPUT SEARCH are exclusive modes, tested in
    // this order. "--grade --random" is therefore refused as a grading misuse, not by the rules of
    // --random.
    if (options.grade) {
        // The first option given that grading has no use for.
        std::string other;
        // The names are compared without dashes. Both help names ("h" and "help") and --version
        // are allowed beside --grade, and the other.empty() test keeps the first other name found.
        for (const QString &name : parser.optionNames()) {
            if (name != grade.names().constFirst() && name != help.names().constFirst() &&
                name != help.names().constLast() && name != version.names().constFirst() &&
                other.empty()) {
                other = "--" + asBytes(name);
            }
        }
        if (!other.empty()) {
            fail("--grade cannot be used with " + other);
        } else if (options.lines.empty()) {
            fail("--grade needs at least one FILE");
        }
    } else if (options.checkPhrases) {
        if (!forms.empty()) {
            fail("--check-phrases cannot be used with " + forms.front().first);
        } else if (runAfterText || options.pictures || options.random) {
            fail(std::string("--check-phrases cannot be used with ") + (runAfterText ? "--run-after"
                                                                        : options.pictures
                                                                            ? "--pictures"
                                                                            : "--random"));
        } else if (!options.lines.empty()) {
            fail("--check-phrases takes no INPUT or SEARCH");
        }
    } else if (options.random) {
        if (!options.lines.empty()) {
            fail("--random takes no INPUT or SEARCH");
        }
    } else if (options.lines.empty()) {
        fail("missing INPUT and SEARCH");
    } else if (options.lines.size() == 1) {
        fail("missing SEARCH");
    } else if (options.lines.size() > 2) {
        fail("unexpected argument '" + options.lines[2] + "'");
    }
    // This clearing runs last, so --help or --version answers even after a misuse. The options
    // keep whatever was parsed.
    if (options.help || options.version) {
        parsed.error.clear();
    }
    return parsed;
}
