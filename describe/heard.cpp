// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "heard.h"

#include "describe.h"

// The reason comes from shiftReason, and " to " stands where describe.h puts an arrow: "no s left
// of position 7: Shift 0 to 7".
std::string heardShiftWords(const ByteNames &names, const std::string &input,
                            const Comparison &mismatch, const ShiftMove &move) {
    return shiftReason(names, input, mismatch, move) + ": Shift " + num(move.oldShift) + " to " +
           num(move.newShift);
}

std::string heardShiftChainWords(const std::vector<ShiftMove> &moves) {
    if (moves.empty()) {
        return "";
    }
    std::string words = "Shift " + num(moves.front().oldShift);
    if (moves.size() == 1) {
        return words + " to " + num(moves.front().newShift);
    }
    words += ", then ";
    // Only the first move's oldShift is read; each move adds its newShift. For 0 to 7, 7 to 9, 9
    // to 12: 7 takes ", ", 9 takes " and ", 12 nothing, giving "Shift 0, then 7, 9 and 12".
    for (std::size_t i = 0; i < moves.size(); ++i) {
        words += num(moves[i].newShift);
        if (i + 2 < moves.size()) {
            words += ", ";
        } else if (i + 2 == moves.size()) {
            words += " and ";
        }
    }
    return words;
}
