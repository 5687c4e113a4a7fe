// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The files the browser edition reads, as the desktop program reads them from its working
// directory: the phrase line that the Settings dialog offers at each opening, and the texts of
// the error boxes when a file cannot be read.

#include <string>

namespace web {

// The Settings dialog's pick among the first five lines, seeded from the time of day.
int randomPhrase();

struct PhraseRead {
    // Windows-1251 bytes of the line.
    std::string line;
    // The error box's text when the file could not be read (with its full stop), else empty.
    std::string failure;
};

// Line k of the phrase file at path, read as the desktop reads it.
PhraseRead readPhrase(const std::string &path, int k);

// A failure text as the error box shows it: a full stop added when the last character sorts
// after the full stop.
std::string withFullStop(const std::string &text);

// A picture that is missing, and one that is there but no bitmap.
std::string cannotOpen(const std::string &fileName);
std::string notABitmap();

} // namespace web
