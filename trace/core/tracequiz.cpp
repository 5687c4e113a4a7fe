// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tracequiz.h"

#include "cp1251names.h"
#include "messages.h"
#include "tracedescribe.h"
#include "traceoptions.h"
#include "traceoutput.h"
#include "tracetable.h"

#include <optional>

namespace {

std::string trimmed(const std::string &line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::string lowered(std::string text) {
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A character in quotes for a question; a space and an invisible character are written as the
// trace writes them, which needs no more quotes.
std::string quotedChar(char byte) {
    const std::string shown = visibleChar(cp1251::byteNames(), byte);
    if (shown == "' '" || shown.starts_with("U+")) {
        return shown;
    }
    return "'" + shown + "'";
}

class Quiz {
public:
    Quiz(const TraceRun &run, std::istream &in, std::ostream &out)
        : run(run), in(in), out(out), table(badCharacterTable(run.search)) {}

    QuizResult play();

private:
    // Reads answers until one is accepted by parse, which returns the normalized answer or
    // nothing; nothing when the input ends.
    template <typename Parse>
    std::optional<std::string> ask(const std::string &question, const char *hint, Parse parse);
    // The question on a mismatch and its verdict; false when the input ended.
    bool askShift(const Comparison &mismatch, const ShiftMove &move);

    const TraceRun &run;
    std::istream &in;
    std::ostream &out;
    const BadCharacterTable table;
    QuizResult result;
};

template <typename Parse>
std::optional<std::string> Quiz::ask(const std::string &question, const char *hint, Parse parse) {
    out << question << '\n';
    for (;;) {
        out << "> " << std::flush;
        std::string line;
        if (!std::getline(in, line)) {
            out << '\n';
            return std::nullopt;
        }
        if (const std::optional<std::string> answer = parse(trimmed(line))) {
            return answer;
        }
        out << hint << '\n' << question << '\n';
    }
}

bool Quiz::askShift(const Comparison &mismatch, const ShiftMove &move) {
    const char c = run.input[static_cast<std::size_t>(mismatch.inputPos - 1)];
    const std::string question = "Shift is now " + std::to_string(move.oldShift) +
                                 ". After the mismatch of " + quotedChar(c) + " at position " +
                                 std::to_string(mismatch.searchPos) + ", what is the new Shift?";
    const std::optional<std::string> answer =
        ask(question, "Please answer with a whole number, the new Shift (for example 7).",
            [](const std::string &text) -> std::optional<std::string> {
                if (const std::optional<int> n = parseCount(text)) {
                    return std::to_string(*n);
                }
                return std::nullopt;
            });
    if (!answer) {
        return false;
    }
    const std::string expected = std::to_string(move.newShift);
    const bool right = *answer == expected;
    const std::string reason = shiftWords(cp1251::byteNames(), run.input, mismatch, move) + " (" +
                               tableCellWords(table, c, mismatch.searchPos) + ")";
    out << (right ? "Right: " : "Not quite: the new Shift is " + expected + ". ") << reason << '\n';
    result.answers.push_back({question, *answer, expected, right});
    return true;
}

QuizResult Quiz::play() {
    writeLines(out, run);
    out << '\n';

    const std::string foundQuestion = "Will the search line be found in the input line? (y/n)";
    const std::optional<std::string> guess =
        ask(foundQuestion, "Please answer y or n.",
            [](const std::string &text) -> std::optional<std::string> {
                const std::string word = lowered(text);
                if (word == "y" || word == "yes") {
                    return "y";
                }
                if (word == "n" || word == "no") {
                    return "n";
                }
                return std::nullopt;
            });
    if (!guess) {
        return result;
    }
    const Press &last = run.presses.back();
    const bool found = last.report() && *last.report() == foundMessage;
    result.answers.push_back({foundQuestion, *guess, found ? "y" : "n", (*guess == "y") == found});
    out << "Let's see.\n\n";

    const std::vector<PressWords> words = describePresses(run);
    for (std::size_t i = 0; i < run.presses.size(); ++i) {
        const Press &press = run.presses[i];
        const PressWords &w = words[i];
        std::string shown =
            press.isRun ? "Search 2 find: " + w.comparison
                        : "Step " + w.step + ": " + (w.drawn.empty() ? "nothing drawn" : w.drawn);
        if (!press.isRun && !w.comparison.empty()) {
            shown += "; " + w.comparison;
        }
        if (press.shifts.empty()) {
            out << shown << (w.result.empty() ? "" : ": " + w.result) << '\n';
            continue;
        }
        out << shown << '\n';
        // Each mismatch moved the search line once, in order.
        std::size_t shift = 0;
        for (const Comparison &c : press.comparisons) {
            if (!c.equal && shift < press.shifts.size()) {
                if (!askShift(c, press.shifts[shift++])) {
                    return result;
                }
            }
        }
        // A step's shift was explained with its answer; the run still tells where it ended.
        if (press.isRun) {
            out << w.result << '\n';
        }
    }

    out << '\n' << "Outcome: " << toUtf8(cp1251::byteNames(), *last.report()) << '\n';
    const QuizAnswer &outcome = result.answers.front();
    out << (outcome.right ? "Right: " : "Not quite: ") << "you said the search line would "
        << (outcome.answer == "y" ? "" : "not ") << "be found.\n";
    int rightShifts = 0;
    for (std::size_t i = 1; i < result.answers.size(); ++i) {
        rightShifts += result.answers[i].right ? 1 : 0;
    }
    out << "Shifts: " << rightShifts << " of " << result.answers.size() - 1
        << " right; outcome: " << (outcome.right ? "right" : "wrong") << '\n';
    result.finished = true;
    return result;
}

} // namespace

QuizResult runQuiz(const TraceRun &run, std::istream &in, std::ostream &out) {
    return Quiz(run, in, out).play();
}

std::string answersCsv(const std::vector<QuizAnswer> &answers) {
    std::string text = "number,question,answer,right_answer,right\r\n";
    int number = 0;
    for (const QuizAnswer &a : answers) {
        text += std::to_string(++number) + "," + csvField(a.question) + "," + csvField(a.answer) +
                "," + csvField(a.expected) + "," + (a.right ? "true" : "false") + "\r\n";
    }
    return text;
}
