// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "trace.h"

#include "accept.h"
#include "checkphrases.h"
#include "cp1251.h"
#include "cp1251names.h"
#include "describe.h"
#include "picturefolder.h"
#include "traceanswers.h"
#include "traceexercise.h"
#include "tracefile.h"
#include "tracehandout.h"
#include "traceoptions.h"
#include "traceoutput.h"
#include "tracequiz.h"
#include "tracerecord.h"
#include "utf8.h"
#include "version.h"

#include <QFileInfo>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <random>
#include <sstream>

namespace {

// A line from the command line as Windows-1251 bytes, or why it cannot be one.
struct Converted {
    // The Windows-1251 bytes; empty when error is set.
    std::string bytes;
    // The message, starting with the line's name; empty when the conversion worked.
    std::string error;
};

// A seed for --random when none is given, printed with the exercise so that it can be made
// again.
std::uint32_t drawnSeed() {
    try {
        // Both the constructor and the call may throw under the standard, so both sit inside the
        // try.
        std::random_device device;
        return device();
    } catch (const std::exception &) {
        // No source of randomness on this system: the clock will do.
        return static_cast<std::uint32_t>(
            std::chrono::system_clock::now().time_since_epoch().count());
    }
}

Converted toWindows1251(const char *name, const std::string &utf8) {
    // UTF-8 is decoded first, so that a character without a Windows-1251 byte can be named by its
    // place; badByte counts from 0, the message from 1.
    const utf8::Decoded decoded = utf8::decode(utf8);
    if (!decoded.ok()) {
        return {{},
                std::string(name) + ": invalid UTF-8 at byte " +
                    std::to_string(decoded.badByte + 1)};
    }
    const QString &text = decoded.text;
    cp1251::Encoded encoded = cp1251::encode(text);
    if (!encoded.ok()) {
        // Characters, not UTF-16 units: a pair of surrogates is one character.
        qsizetype character = 1;
        // For a, a surrogate pair and then the bad character at unit index 3, the count goes 1, 2,
        // 3, 3, and the message names character 3.
        for (const QChar c : QStringView(text).first(encoded.badIndex)) {
            character += c.isLowSurrogate() ? 0 : 1;
        }
        return {{},
                std::string(name) + ": character " + std::to_string(character) + ", " +
                    cp1251::describe(encoded.badChar).toStdString() + ", has no Windows-1251 byte"};
    }
    return {std::move(encoded.bytes), {}};
}

} // namespace

int runTrace(const std::vector<std::string> &args, std::istream &in, std::ostream &out,
             std::ostream &err, const PictureWriter &pictures, int width) {
    // Help and version are looked at before a parse error, so when the parser set them they win
    // over it.
    const ParsedOptions parsed = parseTraceOptions(args);
    if (parsed.options.help) {
        out << traceHelp();
        return 0;
    }
    if (parsed.options.version) {
        out << "bm-trace " BM_VERSION "\n";
        return 0;
    }
    if (!parsed.error.empty()) {
        err << "bm-trace: " << parsed.error << '\n'
            << traceUsage << '\n'
            << "Try 'bm-trace --help' for more.\n";
        return 2;
    }
    const TraceOptions &options = parsed.options;
    // --check-phrases and --grade stand apart from a search: they return before any line is
    // converted or checked.
    if (options.checkPhrases) {
        return checkPhrases(*options.checkPhrases, out, err);
    }
    if (options.grade) {
        // The merged table is held back in a string so that nothing reaches out when any file is
        // refused; every refusal is printed, not just the first.
        std::ostringstream merged;
        const std::vector<std::string> refused = gradeAnswers(options.lines, merged);
        for (const std::string &why : refused) {
            err << "bm-trace: " << why << '\n';
        }
        if (!refused.empty()) {
            return 2;
        }
        out << merged.str();
        return 0;
    }

    Converted input;
    Converted search;
    // With --random, how the exercise is made again.
    std::string exercise;
    std::string seedText;
    // A given seed makes the same exercise on every run; without --random, seedText stays empty
    // and so does the seed field of the answers file.
    if (options.random) {
        const std::uint32_t seed = options.seed ? *options.seed : drawnSeed();
        seedText = std::to_string(seed);
        const Exercise made = randomExercise(seed, options.cyrillic);
        input.bytes = made.input;
        search.bytes = made.search;
        exercise = exerciseWords(seed, options.cyrillic);
    } else {
        // Both lines are converted before either error is reported, and the loop below reports
        // INPUT's before SEARCH's.
        input = toWindows1251("INPUT", options.lines[0]);
        search = toWindows1251("SEARCH", options.lines[1]);
    }
    for (const Converted *line : {&input, &search}) {
        if (!line->error.empty()) {
            err << "bm-trace: " << line->error << '\n';
            return 2;
        }
    }
    // The refusal comes back as Windows-1251 bytes, so it is decoded and written out as UTF-8 like
    // the rest of err.
    if (const std::optional<std::string> refused = bm::acceptMessage(input.bytes, search.bytes)) {
        err << "bm-trace: " << cp1251::decode(*refused).toStdString() << '\n';
        return 2;
    }

    // exists() follows links, so isSymLink catches a dangling link too; the check comes before the
    // search, so a quiz is never taken whose answers could not be saved.
    if (options.answersCsv && !options.force) {
        const QFileInfo existing(QString::fromStdString(*options.answersCsv));
        if (existing.exists() || existing.isSymLink()) {
            err << "bm-trace: " << *options.answersCsv
                << " already exists; give --force to replace it\n";
            return 2;
        }
    }
    // Preparing the folder removes earlier pictures, so it comes after every other refusal: a
    // refused run leaves the folder as it was.
    if (options.pictures && !pictures) {
        err << "bm-trace: this build draws no pictures\n";
        return 2;
    }
    if (options.pictures) {
        if (const std::optional<std::string> refused = preparePictureFolder(*options.pictures)) {
            err << "bm-trace: " << *refused << '\n';
            return 2;
        }
    }

    const TraceRun run = traceSearch(input.bytes, search.bytes, options.runAfter);
    // When a picture fails, the run returns 1 before anything is written to out.
    if (options.pictures) {
        if (const std::optional<std::string> failed =
                pictures(*options.pictures, run, options.scale)) {
            err << "bm-trace: " << *failed << '\n';
            return 1;
        }
    }
    // The seed goes where a reader sees it without spoiling what a program reads: before a table
    // or a quiz, as a comment in LaTeX, under a document's title, and on standard error beside a
    // log or CSV.
    if (!exercise.empty()) {
        // A LaTeX document gets nothing here because exercise is handed to writeLatexDocument,
        // which places it under the title.
        switch (options.format) {
        case TraceFormat::Table:
        case TraceFormat::Quiz:
            out << exercise << "\n\n";
            break;
        case TraceFormat::Latex:
            out << "% " << exercise << '\n';
            break;
        case TraceFormat::Log:
        case TraceFormat::Csv:
            err << "bm-trace: " << exercise << '\n';
            break;
        case TraceFormat::LatexDocument:
            break;
        }
    }
    switch (options.format) {
    case TraceFormat::Log:
        writeLog(out, run);
        break;
    case TraceFormat::Csv:
        writeCsv(out, run);
        break;
    case TraceFormat::Latex:
        writeLatex(out, run);
        break;
    case TraceFormat::LatexDocument:
        writeLatexDocument(out, run, {options.worksheet, exercise});
        break;
    case TraceFormat::Table:
        writeTable(out, run, width);
        break;
    case TraceFormat::Quiz: {
        // Only the quiz reads in; it also fits its questions to width.
        const QuizResult quiz = runQuiz(run, in, out, width);
        if (!quiz.finished) {
            err << "bm-trace: "
                << (quiz.stopped.empty() ? "the answers ended before the quiz did" : quiz.stopped)
                << "; nothing was scored\n";
            return 1;
        }
        if (options.answersCsv) {
            // The answers may go where the transcript goes (/dev/stdout): after all of it.
            out.flush();
            // The lines go into the file as UTF-8 through byteNames; an empty student is later
            // replaced by gradeAnswers with the file's name.
            const AnswersFile file{options.student.value_or(""),
                                   toUtf8(cp1251::byteNames(), input.bytes),
                                   toUtf8(cp1251::byteNames(), search.bytes),
                                   seedText,
                                   isoTimeNow(),
                                   quiz.answers};
            if (const std::optional<std::string> failed =
                    writeWhole(*options.answersCsv, answersCsv(file))) {
                err << "bm-trace: " << *failed << '\n';
                return 1;
            }
        }
        break;
    }
    }
    return 0;
}

int runTrace(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
             const PictureWriter &pictures) {
    // An empty stream, so a quiz sees the end of its answers at once and returns 1 with nothing
    // scored.
    std::istringstream nothing;
    return runTrace(args, nothing, out, err, pictures);
}
