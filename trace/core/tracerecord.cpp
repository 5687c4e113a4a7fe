// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tracerecord.h"

#include "engine.h"
#include "searchobserver.h"

namespace {

// Writes what the engine does into the press under way.
class PressRecorder : public StripView, public SearchObserver {
public:
    // Every callback writes through this pointer, so it must point at a press while the engine
    // runs; traceSearch sets it before each engine call and clears it after.
    Press *press = nullptr;

    void ClearArrowStrips() override { add(ViewCall(ViewCall::Kind::ClearArrowStrips)); }
    void DrawArrowPair(int p, int j) override {
        ViewCall call(ViewCall::Kind::DrawArrowPair);
        call.p = p;
        call.j = j;
        add(std::move(call));
    }
    void DrawCellStrip(StripLine line, const std::string &bytes) override {
        ViewCall call(ViewCall::Kind::DrawCellStrip);
        call.line = line;
        call.text = bytes;
        add(std::move(call));
    }
    void ClearAllStrips() override { add(ViewCall(ViewCall::Kind::ClearAllStrips)); }
    void SetSearchEnabled(bool enabled) override {
        ViewCall call(ViewCall::Kind::SetSearchEnabled);
        call.enabled = enabled;
        add(std::move(call));
    }
    void ShowReport(const std::string &text) override {
        ViewCall call(ViewCall::Kind::ShowReport);
        call.text = text;
        add(std::move(call));
    }

    // Comparisons and moves go into their own lists, apart from the view calls, in the order the
    // engine reports them.
    void compared(int inputPos, int searchPos, bool equal) override {
        press->comparisons.push_back({inputPos, searchPos, equal});
    }
    void shifted(int oldShift, int newShift, int k) override {
        press->shifts.push_back({oldShift, newShift, k});
    }

private:
    void add(ViewCall call) { press->calls.push_back(std::move(call)); }
};

Position positionOf(const SearchState &s) {
    return {s.Shift, s.CmpIndex, s.Shown};
}

} // namespace

// Returns the first ShowReport's text, pointing into calls, so it stays valid only while that
// vector is unchanged.
const std::string *Press::report() const {
    for (const ViewCall &call : calls) {
        if (call.kind == ViewCall::Kind::ShowReport) {
            return &call.text;
        }
    }
    return nullptr;
}

TraceRun traceSearch(const std::string &input, const std::string &search,
                     std::optional<int> runAfter) {
    TraceRun run{input, search, {}};
    SearchState state;
    state.InputLine = input;
    state.SearchLine = search;
    PressRecorder recorder;

    int stepPresses = 0;
    for (;;) {
        // With runAfter 2, presses 1 and 2 are steps and the third is the run, numbered 0. Without
        // runAfter, steps go on until one reports.
        const bool isRun = runAfter && stepPresses >= *runAfter;
        // The reference may dangle after the next emplace_back reallocates the vector, so the
        // recorder's pointer is cleared before the loop goes round again.
        Press &press = run.presses.emplace_back();
        press.isRun = isRun;
        press.number = isRun ? 0 : ++stepPresses;
        press.before = positionOf(state);
        recorder.press = &press;
        if (isRun) {
            bm::fullRun(state, recorder, &recorder);
        } else {
            bm::step(state, recorder, &recorder);
        }
        recorder.press = nullptr;
        press.after = positionOf(state);
        // A run always ends the trace, reported or not; a step ends it only when it reported an
        // outcome.
        if (isRun || press.report()) {
            return run;
        }
    }
}
