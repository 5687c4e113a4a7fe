// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tracequiz.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// A student's answers file and the grader that merges a class's files. All text is UTF-8,
// all CSV RFC 4180 with records ending in CR LF.
//
// An answers file has a header and one record per question, then a total:
//   student,input_line,search_line,seed,time,number,question,answer,right_answer,right,
//     right_after_hint
//   Anna,here is a simple example,example,,2026-12-17T09:30:07+01:00,1,Will ...,y,y,true,false
//   ...
//   Anna,here is a simple example,example,,2026-12-17T09:30:07+01:00,total,score,3,5,,1
// (the total: right at the first try, questions, right after a hint)
// Every record names the student, the lines, the seed of a --random exercise (empty for lines
// given) and the time, so that a record read on its own still says whose it is.

struct AnswersFile {
    std::string student; // may be empty
    std::string input;   // the lines, UTF-8
    std::string search;
    std::string seed; // empty unless the exercise was made from a seed
    std::string time; // ISO 8601 with the offset from UTC
    std::vector<QuizAnswer> answers;
};

std::string answersCsv(const AnswersFile &file);

// The time now, local, as ISO 8601 with its offset from UTC: 2026-12-17T09:30:07+01:00.
std::string isoTimeNow();

// Merges answers files into one CSV on out: a header, then a row per file in the order given
// with the student (the file's name without its folder and ".csv" when the file names none),
// the lines, the seed and the time, "right", "after hint" or "wrong" for each question, and
// the score: right at the first try, right after a hint, and the number of questions. A file that
// cannot be read or is not an answers file is refused: nothing is written, and why each one was
// refused is returned, naming it.
std::vector<std::string> gradeAnswers(const std::vector<std::string> &paths, std::ostream &out);

// The records of RFC 4180 CSV, read as leniently as a file that went through an editor may
// need: a record may end in LF alone, the last one in nothing. Nothing for a text that is not
// CSV (an open quote, a stray quote, text after a closing quote, a bare CR).
std::optional<std::vector<std::vector<std::string>>> readCsv(const std::string &text);
