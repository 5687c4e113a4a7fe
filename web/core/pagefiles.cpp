// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pagefiles.h"

#include "textfile.h"

#include <chrono>
#include <random>

namespace web {

namespace {

// The number of phrase lines that randomPhrase() picks among.
constexpr int phraseCount = 5;

} // namespace

int randomPhrase() {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    // Only the milliseconds into the current day seed the generator, so the pick depends on the
    // time of day alone. For example, 90,000,000 ms since the epoch gives 90,000,000 % 86,400,000
    // = 3,600,000.
    const auto msOfDay = duration_cast<milliseconds>(now).count() % (24 * 60 * 60 * 1000);
    std::mt19937 generator(static_cast<std::mt19937::result_type>(msOfDay));
    // A fresh generator is seeded on every call, and both bounds are included, so the result runs
    // from 1 to 5.
    return std::uniform_int_distribution<int>(1, phraseCount)(generator);
}

PhraseRead readPhrase(const std::string &path, int k) {
    const textfile::LineResult read = textfile::readLine(path, k);
    if (!read.ok()) {
        // On a failure the line stays empty, and the I/O error's text gets its full stop here.
        return {{}, withFullStop(textfile::ioErrorText(read.ioError))};
    }
    return {read.line, {}};
}

std::string withFullStop(const std::string &text) {
    // The last byte is compared as unsigned, so letters, digits and Windows-1251 bytes above 0x7F
    // get a full stop. A text ending in '.', '!' or ')' keeps its ending, and an empty text stays
    // empty.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        return text + '.';
    }
    return text;
}

std::string cannotOpen(const std::string &fileName) {
    return withFullStop("Cannot open file " + fileName);
}

std::string notABitmap() {
    return withFullStop("Bitmap image is not valid");
}

} // namespace web
