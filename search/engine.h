// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "searchobserver.h"
#include "searchstate.h"
#include "stripview.h"

// Boyer-Moore search with the bad-character rule, worked out on the spot (no table).
// The caller guarantees 1 <= n <= 55 and 1 <= m <= 7 while a search is enabled; nothing here
// tests the bounds again.

namespace bm {

// Ends the current search: buttons off, Shift and CmpIndex 0, display blank.
// Shown is cleared as well, so that every search begins with a step that only shows its first
// comparison, whatever the search before it left behind.
void reset(SearchState &state, StripView &view);

// One press of Step: one comparison shown, with a report and reset at an outcome.
void step(SearchState &state, StripView &view, SearchObserver *observer = nullptr);

// "Search 2 find": the rest of the search without drawing, from where stepping has left it,
// then the report and reset. Leaves Shown alone.
void fullRun(SearchState &state, StripView &view, SearchObserver *observer = nullptr);

} // namespace bm
