// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "stripview.h"

#include <string>
#include <vector>

// A StripView that writes down every call, one line each, in the trace tool's log words.
class Recorder : public StripView {
public:
    std::vector<std::string> calls;

    void ClearArrowStrips() override { calls.push_back("ClearArrowStrips"); }
    void DrawArrowPair(int p, int j) override {
        calls.push_back("DrawArrowPair " + std::to_string(p) + " " + std::to_string(j));
    }
    void DrawCellStrip(StripLine line, const std::string &bytes) override {
        calls.push_back(std::string("DrawCellStrip ") +
                        (line == StripLine::Input ? "input " : "search ") + bytes);
    }
    void ClearAllStrips() override { calls.push_back("ClearAllStrips"); }
    void SetSearchEnabled(bool enabled) override {
        calls.push_back(enabled ? "SetSearchEnabled 1" : "SetSearchEnabled 0");
    }
    void ShowReport(const std::string &text) override { calls.push_back("ShowReport " + text); }

    // The calls since the last take, joined with "; ".
    std::string take() {
        std::string joined;
        for (const std::string &c : calls) {
            joined += (joined.empty() ? "" : "; ") + c;
        }
        calls.clear();
        return joined;
    }
};
