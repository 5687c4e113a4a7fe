// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tracerecord.h"

#include <functional>
#include <optional>
#include <string>

// The folder that bm-trace --pictures writes into, and the names of the pictures in it. The
// pictures themselves are drawn by the main window's strips, in a library of their own that the
// trace tool's program hands in as a PictureWriter; the rest of the trace never sees a window.

// Makes dir ready for the pictures: creates it when it is missing, and removes the pictures of
// an earlier run. Returns why it cannot be used: it is not a folder, it cannot be created, or it
// holds anything but step pictures.
std::optional<std::string> preparePictureFolder(const std::string &dir);

// The name of the picture of Step press number, of count presses: step-01.png, ..., with as
// many digits as count needs, at least two.
std::string pictureName(int number, int count);

// Writes the pictures of a run into a prepared folder, enlarged scale times; returns what went
// wrong, naming the file, or nothing when all were written.
using PictureWriter = std::function<std::optional<std::string>(const std::string &dir,
                                                               const TraceRun &run, int scale)>;
