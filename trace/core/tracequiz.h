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
    std::string answer;   // as understood: "y", "n" or a number without leading zeros
    std::string expected; // "y", "n", or the new Shift
    bool right = false;
};

struct QuizResult {
    // False when the answers ended before the last question.
    bool finished = false;
    std::vector<QuizAnswer> answers;
};

// Asks first whether the search line will be found (y/n), then at every mismatch for the new
// Shift, reading one answer a line from in. A line that is not an answer of the right kind
// gets a hint and the question again. Prints the presses, the verdicts with the reasons, and
// at the end the score.
QuizResult runQuiz(const TraceRun &run, std::istream &in, std::ostream &out);

// The answers as CSV (RFC 4180): a header, then one record per question.
std::string answersCsv(const std::vector<QuizAnswer> &answers);
