// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Which of the two rows of cells an operation draws on.
enum class StripLine { Input, Search };

// The display operations through which a search makes itself seen. The main window draws
// them, the trace tool prints them, the tests record them.
class StripView {
public:
    virtual ~StripView() = default;

    // Both arrow strips blank.
    virtual void ClearArrowStrips() = 0;
    // An arrow above input cell p and one above search cell j (both from 1).
    virtual void DrawArrowPair(int p, int j) = 0;
    // The line's bytes as a row of cells.
    virtual void DrawCellStrip(StripLine line, const std::string &bytes) = 0;
    // Cells and arrows of both lines blank.
    virtual void ClearAllStrips() = 0;
    // Step and "Search 2 find" enabled or disabled together.
    virtual void SetSearchEnabled(bool enabled) = 0;
    // A modal report; returns once the user has acknowledged it.
    virtual void ShowReport(const std::string &text) = 0;
};
