// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "picturefolder.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The trace tool: one search through the engine, written out as text.
// args are the command-line arguments after the program name, in UTF-8.
// The quiz reads its answers from in. Returns the exit status: 0 when the trace reached an
// outcome, 1 when the quiz's answers ended early or a file could not be written, 2 for a
// refusal or a usage error. --pictures is drawn by pictures; without one it is refused.
// width is the terminal's columns when out is one: the table and the quiz fit it. 0, for a
// file or a pipe, keeps each row of a table on one line.
int runTrace(const std::vector<std::string> &args, std::istream &in, std::ostream &out,
             std::ostream &err, const PictureWriter &pictures = {}, int width = 0);

// The same with nothing on standard input: a quiz would end at its first question.
int runTrace(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
             const PictureWriter &pictures = {});
