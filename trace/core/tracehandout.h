// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tracerecord.h"

#include <ostream>
#include <string>

// A traced search as a complete LaTeX document for A4 that pdflatex compiles as it stands: the
// two lines as cells under rulers, the bad-character table and the presses in a table whose
// columns wrap and which runs over pages. Every column fits the text width for lines of up to
// 55 and 7 characters, Latin or Cyrillic.

struct HandoutOptions {
    // The move-by and alignment cells left blank for the student, and an answer key on a page
    // of its own at the end.
    bool worksheet = false;
    // A line under the title, such as how the exercise was made; UTF-8, empty for none.
    std::string note;
};

void writeLatexDocument(std::ostream &out, const TraceRun &run, const HandoutOptions &handout);
