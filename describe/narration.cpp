// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "narration.h"

#include "describe.h"
#include "heard.h"
#include "messages.h"

namespace {

// Another sentence after the ones before it.
void addSentence(std::string &words, const std::string &sentence) {
    // A space goes between sentences only, never before the first.
    if (!words.empty()) {
        words += ' ';
    }
    words += sentence;
}

} // namespace

std::string lineWords(const ByteNames &names, const std::string &bytes) {
    return visibleLine(names, bytes) + ", " + countOf(lengthOf(bytes), "character", "characters");
}

std::string acceptedWords(const ByteNames &names, const SearchState &state) {
    return "Input line: " + lineWords(names, state.InputLine) +
           ". Search line: " + lineWords(names, state.SearchLine) +
           ". Step and Search 2 find are on.";
}

// The lines are copied from the state before the press, so words() reads the characters the
// comparisons were made on.
PressNarration::PressNarration(const ByteNames &names, const SearchState &before, bool fullRun)
    : names(names), input(before.InputLine), search(before.SearchLine), shiftBefore(before.Shift),
      fullRun(fullRun) {}

void PressNarration::compared(int inputPos, int searchPos, bool equal) {
    comparisons.push_back({inputPos, searchPos, equal});
}

void PressNarration::shifted(int oldShift, int newShift, int k) {
    shifts.push_back({oldShift, newShift, k});
}

std::string PressNarration::words(const SearchState &after) const {
    // Sentences follow in this order: the press itself, then the report, then for not-found the
    // reason at the last Shift (the last move's newShift, or shiftBefore if the press made no
    // move), then the cleared display.
    std::string words = fullRun ? runWords() : stepWords(after);
    if (report) {
        addSentence(words, toUtf8(names, *report));
        if (*report == notFoundMessage) {
            const int shift = shifts.empty() ? shiftBefore : shifts.back().newShift;
            addSentence(words,
                        capitalized(noFitWords(shift, lengthOf(search), lengthOf(input))) + ".");
        }
    }
    if (reset) {
        addSentence(words, clearedWords);
    }
    return words;
}

std::string PressNarration::stepWords(const SearchState &after) const {
    std::string words;
    // Cleared arrows are told only when a comparison follows; a step without comparisons adds
    // nothing here.
    if (cleared && !comparisons.empty()) {
        words = "Arrows cleared, Shift " + num(shiftBefore) + ". ";
    }
    if (comparisons.empty()) {
        return words;
    }
    // A step is told by its first comparison alone.
    const Comparison &c = comparisons.front();
    words += capitalized(pairWords(c.inputPos, c.searchPos)) + ": " +
             comparisonWords(names, input, search, c) + (c.equal ? ", equal." : ", not equal.");
    // A report stands in for the hint about the next press.
    if (report) {
        return words;
    }
    if (!shifts.empty()) {
        return words + " Next press: " + heardShiftWords(names, input, c, shifts.front()) + ".";
    }
    // A CmpIndex left of the compared search position means the alignment holds and the next pair
    // lies to the left: with Shift 9 after search position 7, a CmpIndex of 6 gives input position
    // 15 against search position 6.
    if (after.CmpIndex < c.searchPos) {
        return words + " " +
               capitalized(nextPairWords(after.Shift + after.CmpIndex, after.CmpIndex)) + ".";
    }
    return words + " " + capitalized(firstShownWords) + ".";
}

std::string PressNarration::runWords() const {
    // A full run counts every comparison and chains every move.
    std::string words = "Search 2 find: " +
                        countOf(static_cast<int>(comparisons.size()), "comparison", "comparisons");
    if (!shifts.empty()) {
        words += ", " + heardShiftChainWords(shifts);
    }
    return words + ".";
}
