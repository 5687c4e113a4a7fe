// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tracerecord.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The quiz: the same search, press by press, with the student predicting before each result.

struct QuizAnswer {
    std::string question;
    // As understood: "y", "n" or a number without leading zeros; after a hint, both answers,
    // "8, then 2".
    std::string answer;
    std::string expected; // "y", "n", or how far the search line moves
    bool right = false;   // at the first try
    bool rightAfterHint = false;
};

struct QuizResult {
    // False when the answers ended before the last question.
    bool finished = false;
    // Why they ended, when it was not simply the end of the input: they could not be read, a
    // line ran on without end, or too many in a row were no answers.
    std::string stopped;
    std::vector<QuizAnswer> answers;
};

// Asks first whether the search line will be found (y/n, or the same in Cyrillic), then at
// every mismatch how far the search line moves, reading one answer a line from in. The new
// alignment is taken as a right answer too. A wrong answer is named when it is a typical
// mistake and gets one more try with a hint (the table's row and column) before the answer is
// given. A line that is not an answer of the right kind gets a reminder and the question
// again, up to badAnswersInARow times; the lines are read as quizinput.h says. Prints the presses,
// the verdicts with the reasons, and at the end the score. Given a width (a terminal's columns),
// long sentences are wrapped to it.
inline constexpr int badAnswersInARow = 50;
QuizResult runQuiz(const TraceRun &run, std::istream &in, std::ostream &out, int width = 0);

