// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

// Exercises made from a seed, so that each student can get a search of their own and the
// teacher can make it again. The same seed gives the same pair of lines on every platform and
// build: the draws come from std::mt19937, whose sequence the C++ standard fixes, through a
// mapping of our own (the standard's distributions may differ between libraries).

struct Exercise {
    std::string input;  // Windows-1251 bytes, 18 to 40 characters
    std::string search; // 4 to 7 characters
};

// A pair that makes a good exercise: the search takes 3 to 8 mismatches, at least one whose
// character occurs in the search line left of the compared position and one whose character
// does not, and ends as found in about two of three seeds and as not found in the others.
// The letters are Latin lower case, or Cyrillic lower case when asked.
Exercise randomExercise(std::uint32_t seed, bool cyrillic);

// How the exercise is told and made again: "Random exercise, seed 42 (bm-trace --random
// --seed 42 makes it again)".
std::string exerciseWords(std::uint32_t seed, bool cyrillic);
