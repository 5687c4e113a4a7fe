// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tracerecord.h"

#include <optional>
#include <string>

// Pictures of the strip area of the main window, one per Step press, drawn by the window's own
// code on the offscreen platform. The only part of the trace tool that links the windows.

// Draws the search's Step presses in a main window that is never shown and writes
// dir/step-01.png, step-02.png, ..., each enlarged scale times without smoothing; after the
// last press the strips as they stand while the outcome box is open. Creates the application
// object on the offscreen platform when the process has none. Returns what went wrong, naming
// the file, or nothing when all were written. A PictureWriter for runTrace.
std::optional<std::string> writePictures(const std::string &dir, const TraceRun &run, int scale);
