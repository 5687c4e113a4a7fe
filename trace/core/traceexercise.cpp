// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "traceexercise.h"

#include "messages.h"
#include "tracerecord.h"

#include <random>
#include <utility>

namespace {

// A number below bound, every one equally likely: the draws from the top of the generator's
// range that would favour the small numbers are drawn again.
std::uint32_t below(std::mt19937 &generator, std::uint32_t bound) {
    constexpr std::uint64_t range = std::uint64_t(1) << 32;
    const std::uint64_t limit = range - range % bound;
    for (;;) {
        const std::uint64_t draw = generator();
        if (draw < limit) {
            return static_cast<std::uint32_t>(draw % bound);
        }
    }
}

struct Verdict {
    bool found = false;
    bool good = false;
};

Verdict judge(const Exercise &exercise) {
    const TraceRun run = traceSearch(exercise.input, exercise.search, std::nullopt);
    int mismatches = 0;
    bool occurrence = false;
    bool none = false;
    for (const Press &press : run.presses) {
        for (const ShiftMove &move : press.shifts) {
            ++mismatches;
            (move.k > 0 ? occurrence : none) = true;
        }
    }
    const std::string *report = run.presses.back().report();
    return {report && *report == foundMessage,
            occurrence && none && mismatches >= 3 && mismatches <= 8};
}

} // namespace

Exercise randomExercise(std::uint32_t seed, bool cyrillic) {
    std::mt19937 generator(seed);
    std::string letters;
    if (cyrillic) {
        for (int byte = 0xE0; byte <= 0xFF; ++byte) { // а to я in Windows-1251
            letters += static_cast<char>(byte);
        }
    } else {
        letters = "abcdefghijklmnopqrstuvwxyz";
    }
    const bool found = below(generator, 3) != 0;
    Exercise exercise;
    // Tries until a pair is good; a few dozen tries at most for almost every seed.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        // Six letters, the search line made of the first three or four of them and the input
        // line of all six, so that characters repeat and some of the input's are not in the
        // search line.
        std::string alphabet = letters;
        for (std::size_t i = 0; i < 6; ++i) {
            const std::size_t pick = i + below(generator, std::uint32_t(alphabet.size() - i));
            std::swap(alphabet[i], alphabet[pick]);
        }
        const std::uint32_t searchLetters = 3 + below(generator, 2);
        const std::uint32_t m = 4 + below(generator, 4);
        const std::uint32_t n = 18 + below(generator, 23);
        exercise.search.clear();
        for (std::uint32_t j = 0; j < m; ++j) {
            exercise.search += alphabet[below(generator, searchLetters)];
        }
        exercise.input.clear();
        for (std::uint32_t p = 0; p < n; ++p) {
            exercise.input += alphabet[below(generator, 6)];
        }
        if (found) {
            exercise.input.replace(below(generator, n - m + 1), m, exercise.search);
        }
        const Verdict verdict = judge(exercise);
        if (verdict.good && verdict.found == found) {
            break;
        }
    }
    return exercise;
}

std::string exerciseWords(std::uint32_t seed, bool cyrillic) {
    const std::string n = std::to_string(seed);
    return "Random exercise, seed " + n + " (bm-trace --random" + (cyrillic ? " --cyrillic" : "") +
           " --seed " + n + " makes it again)";
}
