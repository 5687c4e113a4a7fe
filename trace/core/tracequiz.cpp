// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tracequiz.h"

#include "cp1251names.h"
#include "messages.h"
#include "quizinput.h"
#include "tracedescribe.h"
#include "traceoptions.h"
#include "traceoutput.h"
#include "tracetable.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// A yes or a no, in the Latin or the Cyrillic alphabet, in any case; nothing for anything else.
// A Cyrillic letter alone is not taken: on a Russian keyboard the y key gives "н".
std::optional<bool> yesOrNo(const std::string &text) {
    // Trimming and lower-casing through QString fold Cyrillic capitals as well as Latin ones, so "
    // Да " and "YES" are both taken.
    const QString word = QString::fromUtf8(text).trimmed().toLower();
    for (const char *yes : {"y", "yes", "да", "так"}) {
        if (word == QString::fromUtf8(yes)) {
            return true;
        }
    }
    for (const char *no : {"n", "no", "нет", "не", "ні"}) {
        if (word == QString::fromUtf8(no)) {
            return false;
        }
    }
    return std::nullopt;
}

// A whole number in decimal digits of any script ("7", "７", "٧"), without a sign.
std::optional<int> wholeNumber(const std::string &text) {
    std::string digits;
    for (const QChar c : QString::fromUtf8(text).trimmed()) {
        if (c.category() != QChar::Number_DecimalDigit) {
            return std::nullopt;
        }
        // digitValue gives 0 to 9 for any character in the decimal digit category, so "٧" becomes
        // '7' and the digits can be compared as plain ASCII below.
        digits += static_cast<char>('0' + c.digitValue());
    }
    // One too large for an int is refused as not a number, rather than taken as another.
    const std::string limit = std::to_string(INT_MAX);
    // Leading zeros are dropped before comparing, so "0002147483648" becomes "2147483648": it is
    // as long as the limit "2147483647" but greater, so it is refused. For all zeros,
    // find_first_not_of gives npos, the min turns it into the size, and value is empty, which
    // passes.
    const std::string value = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    if (value.size() > limit.size() || (value.size() == limit.size() && value > limit)) {
        return std::nullopt;
    }
    return parseCount(digits);
}

// Said when an answer is not a number: the example is never a right answer, since every
// mismatch moves the search line by at least 1.
constexpr char numberReminder[] = "Please answer with a whole number in digits, for example 0.";
constexpr char moveQuestion[] = "How far does the search line move?";

// Holds one run's quiz: the bad-character table is built once from the search line, and result
// gathers the answers and any reason for stopping as ask, askMove and play go on.
class Quiz {
public:
    Quiz(const TraceRun &run, std::istream &in, std::ostream &out, int width)
        : run(run), answers(in), out(out), width(width), table(badCharacterTable(run.search)) {}

    QuizResult play();

private:
    // A sentence or more, wrapped to the terminal's width when there is one.
    void say(const std::string &text);
    // Reads answers until one is taken by parse; nothing when the input ends.
    template <typename Parse>
    auto ask(const std::string &question, const char *reminder, Parse parse)
        -> decltype(parse(std::string()));
    // The question on a mismatch, one more try after a hint, and the verdict; false when the
    // input ended.
    bool askMove(const Comparison &mismatch, const ShiftMove &move);
    // What a wrong answer shows, when it is what a typical mistake gives; empty otherwise.
    std::string mistakeWords(int answer, const Comparison &mismatch, const ShiftMove &move) const;
    // Where in the table to look, without the answer.
    std::string hintWords(const Comparison &mismatch) const;
    void tellPress(const Press &press, const PressWords &words);
    void tellScore();

    const TraceRun &run;
    AnswerReader answers;
    std::ostream &out;
    const int width;
    const BadCharacterTable table;
    QuizResult result;
};

void Quiz::say(const std::string &text) {
    if (width <= 0) {
        out << text << '\n';
        return;
    }
    // Even on a wider terminal, sentences wrap at 80 columns.
    for (const std::string &line : wrapped(text, std::min(width, 80))) {
        out << line << '\n';
    }
}

template <typename Parse>
auto Quiz::ask(const std::string &question, const char *reminder, Parse parse)
    -> decltype(parse(std::string())) {
    say(question);
    // bad counts lines that were not answers since this question was asked; it starts from zero on
    // each call, so the limit counts only consecutive failures for one question.
    for (int bad = 0;;) {
        out << "> " << std::flush;
        const AnswerLine line = answers.next();
        // No text means the input ended. The reader's reason is copied, and it stays empty when
        // the input simply ran out.
        if (!line.text) {
            out << '\n';
            result.stopped = line.stopped;
            return std::nullopt;
        }
        // An overlong line is never parsed; it counts as a bad answer.
        if (!line.overlong) {
            if (const auto answer = parse(*line.text)) {
                return answer;
            }
        }
        // On the badAnswersInARow-th bad line the quiz stops instead of reminding once more.
        if (++bad == badAnswersInARow) {
            out << '\n';
            result.stopped = std::to_string(bad) + " answers in a row did not answer the question";
            return std::nullopt;
        }
        say(reminder);
        say(question);
    }
}

std::string Quiz::mistakeWords(int answer, const Comparison &mismatch,
                               const ShiftMove &move) const {
    const int from = move.oldShift;
    // by is the right move; from is the alignment before it.
    const int by = move.newShift - from;
    const int m = lengthOf(run.search);
    const char c = run.input[static_cast<std::size_t>(mismatch.inputPos - 1)];
    const std::string quoted = quotedChar(cp1251::byteNames(), c);
    // The answer names a wrong move, as a move or as the alignment it leads to: how it reads.
    std::string moving;
    // A wrong move matches when the answer is that move or the alignment it would reach. For
    // example, with from 3 and wrong 1, the answer 1 reads "Moving by 1" and the answer 4 reads
    // "Alignment 4 means moving by 1, and that". A candidate equal to the right move never
    // matches.
    const auto gives = [&](int wrong) {
        if (wrong == by || (answer != wrong && answer != from + wrong)) {
            return false;
        }
        moving = answer == wrong
                     ? "Moving by " + num(wrong)
                     : "Alignment " + num(answer) + " means moving by " + num(wrong) + ", and that";
        return true;
    };

    // The checks run in order and the first match wins, so an answer fitting two mistakes gets the
    // earlier explanation.
    if (gives(1)) {
        return moving + " is what the naive search does; the bad-character rule can move "
                        "further.";
    }
    if (gives(m)) {
        return moving +
               ", the whole length of the search line, is right only after a mismatch "
               "at its last position with no " +
               quoted + " left of it.";
    }
    // This check is made only when the shift's k is positive.
    if (move.k > 0 && gives(move.k)) {
        return moving + " takes the position of " + quoted +
               " in the search line; the move is the distance from there to the search "
               "position of the mismatch.";
    }
    // leftmost is 0-based, and +1 makes it a search position. For example, with c at search
    // position 1 and the mismatch at search position 4, the wrong move is 3. It applies only when
    // that position lies left of k.
    const std::size_t leftmost = run.search.find(c);
    if (move.k > 0 && leftmost != std::string::npos && static_cast<int>(leftmost) + 1 < move.k &&
        gives(mismatch.searchPos - static_cast<int>(leftmost) - 1)) {
        return moving + " lines up the leftmost " + quoted +
               " of the search line; the rule takes the rightmost one left of the mismatch, so "
               "that no alignment where the search line might match is skipped.";
    }
    // 0 as a move, or the current alignment given as an alignment, both mean not moving.
    if (answer == 0 || answer == from) {
        return "After a mismatch the search line always moves, by at least 1.";
    }
    // Empty means no typical mistake was recognised; the callers then add nothing.
    return "";
}

std::string Quiz::hintWords(const Comparison &mismatch) const {
    const char c = run.input[static_cast<std::size_t>(mismatch.inputPos - 1)];
    // A row index equal to the number of rows marks a character absent from the search line, as
    // the added words say.
    const int row = table.rowOf(c);
    std::string words = "Hint: in the bad-character table, look at row " + table.quotedRowName(row);
    if (row == static_cast<int>(table.rows.size())) {
        words += " (" + quotedChar(cp1251::byteNames(), c) + " is not in the search line)";
    }
    return words + ", in the column of the search position where the mismatch happened.";
}

bool Quiz::askMove(const Comparison &mismatch, const ShiftMove &move) {
    const int by = move.newShift - move.oldShift;
    const std::string question =
        "Alignment " + num(move.oldShift) + ": " +
        quotedCharAt(cp1251::byteNames(), run.input, mismatch.inputPos) + " does not match " +
        quotedCharAt(cp1251::byteNames(), run.search, mismatch.searchPos) + " at search position " +
        num(mismatch.searchPos) + ". " + moveQuestion;
    const auto number = [](const std::string &line) { return wholeNumber(line); };

    QuizAnswer answer{question, "", num(by), false, false};
    // The distance and the new alignment both count as right. With old alignment 2 and new 5, both
    // 3 and 5 are taken; at alignment 0 the two are the same.
    const auto isRight = [&](int n) { return n == by || n == move.newShift; };
    const std::string moves =
        "it moves by " + num(by) + ", so it now " + startsWords(move.newShift);
    const std::string moved = moves + " (alignment " + num(move.newShift) + ").";
    const std::string why =
        moveRuleSentence(cp1251::byteNames(), run.input, mismatch, move) + " (" +
        tableCellWords(table, run.input[static_cast<std::size_t>(mismatch.inputPos - 1)],
                       mismatch.searchPos) +
        ".)";
    // The words differ with the form of the answer, so a new alignment is confirmed as an
    // alignment rather than as a move.
    const auto rightWords = [&](int n) {
        return n == by ? "Right: " + moved + " " + why
                       : "Right: " + num(n) + " is the new alignment: " + moves + ". " + why;
    };

    // When the input ends, ask has already set result.stopped; the false return makes play stop
    // too.
    const std::optional<int> first = ask(question, numberReminder, number);
    if (!first) {
        return false;
    }
    answer.answer = num(*first);
    if (isRight(*first)) {
        answer.right = true;
        say(rightWords(*first));
    } else {
        const std::string mistake = mistakeWords(*first, mismatch, move);
        say("Not yet." + (mistake.empty() ? "" : " " + mistake) + " " + hintWords(mismatch));
        // The second try repeats only the short question, after the hint has been printed.
        const std::optional<int> second = ask(moveQuestion, numberReminder, number);
        if (!second) {
            return false;
        }
        answer.answer += ", then " + num(*second);
        if (isRight(*second)) {
            answer.rightAfterHint = true;
            say(rightWords(*second));
        } else {
            const std::string again = mistakeWords(*second, mismatch, move);
            // After a second wrong answer the right move and its reason are told; there is no
            // third try.
            say("Not quite: " + moved + (again.empty() ? "" : " " + again) + " " + why);
        }
    }
    // An answer is recorded only once its mismatch has been settled; an interrupted one is not
    // kept.
    result.answers.push_back(answer);
    return true;
}

void Quiz::tellPress(const Press &press, const PressWords &words) {
    std::string told;
    // A run is told as one sentence, using the comparison words from describePresses.
    if (press.isRun) {
        told = "Search 2 find, from alignment " + num(press.before.shift) + ": " +
               words.comparison + ".";
    } else {
        told = "Step " + words.step + ", alignment " + num(press.before.shift) + ": ";
        if (press.comparisons.empty()) {
            told += "nothing compared.";
        } else {
            // Only the first comparison of a step is told.
            const Comparison &c = press.comparisons.front();
            told += pairWords(c.inputPos, c.searchPos) + ": " +
                    comparedWords(cp1251::byteNames(), run.input, run.search, c) + ".";
        }
        // A step's move is told with its answer.
        if (press.shifts.empty() && !words.result.empty()) {
            // The result words are added here only when the step moved nothing.
            told += " " + words.result + ".";
        }
    }
    say(told);
}

void Quiz::tellScore() {
    // The front answer is the y/n prediction, which play pushes before any move answer and before
    // tellScore is reached.
    const QuizAnswer &outcome = result.answers.front();
    // The recorded "y" gives "would be found" and "n" gives "would not be found".
    say(std::string(outcome.right ? "Right: " : "Not quite: ") + "you said the search line would " +
        (outcome.answer == "y" ? "" : "not ") + "be found.");
    // Every answer after the first is a move answer.
    const std::size_t moves = result.answers.size() - 1;
    int right = 0;
    int afterHint = 0;
    // right counts first-try successes and afterHint counts second-try ones, so an answer is
    // counted in at most one of them.
    for (std::size_t i = 1; i < result.answers.size(); ++i) {
        right += result.answers[i].right ? 1 : 0;
        afterHint += result.answers[i].rightAfterHint ? 1 : 0;
    }
    const std::string verdict = std::string("outcome: ") + (outcome.right ? "right" : "wrong");
    if (moves == 0) {
        say("No mismatch, so no move to predict; " + verdict);
        return;
    }
    say("Moves: " + num(right) + " of " + num(static_cast<int>(moves)) + " right" +
        (afterHint > 0 ? ", " + num(afterHint) + " more after a hint" : "") + "; " + verdict);
}

QuizResult Quiz::play() {
    writeLines(out, run);
    out << '\n';
    say("The search line starts at alignment 0, under the first input character; alignment A "
        "means that it starts after input position A. At each mismatch, say how far the search "
        "line moves: the cell of the bad-character table in the row of the input's character "
        "and the column of the search position.");
    out << '\n';

    const std::string foundQuestion = "Will the search line be found in the input line? (y/n)";
    const std::optional<bool> guess =
        ask(foundQuestion, "Please answer y or n (да or нет).", yesOrNo);
    if (!guess) {
        return result;
    }
    // traceSearch always appends at least one press, and only the last can carry the outcome's
    // report.
    const Press &last = run.presses.back();
    const bool found = last.report() && *last.report() == foundMessage;
    result.answers.push_back(
        {foundQuestion, *guess ? "y" : "n", found ? "y" : "n", *guess == found, false});
    out << "Let's see.\n\n";

    const std::vector<PressWords> words = describePresses(run);
    for (std::size_t i = 0; i < run.presses.size(); ++i) {
        const Press &press = run.presses[i];
        tellPress(press, words[i]);
        // Each mismatch moved the search line once, in order.
        std::size_t shift = 0;
        for (const Comparison &c : press.comparisons) {
            if (!c.equal && shift < press.shifts.size()) {
                if (!askMove(c, press.shifts[shift++])) {
                    return result;
                }
            }
        }
        // A step's move was explained with its answer; the run still tells where it ended.
        if (press.isRun) {
            say(words[i].result + ".");
        }
    }

    // The report is held as Windows-1251 bytes and is converted to UTF-8 for printing.
    out << '\n' << "Outcome: " << toUtf8(cp1251::byteNames(), *last.report()) << '\n';
    tellScore();
    // Only here is finished set; every early return leaves it false.
    result.finished = true;
    return result;
}

} // namespace

// The Quiz lives only for this call, so its result is returned by value.
QuizResult runQuiz(const TraceRun &run, std::istream &in, std::ostream &out, int width) {
    return Quiz(run, in, out, width).play();
}
