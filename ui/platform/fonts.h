// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QString>

// Fonts by name and height in pixels, without anti-aliasing. "Courier New" resolves to a
// metric-compatible monospaced face (Liberation Mono) and, where that is missing too, to the
// system's fixed font.
QFont resolveFont(const QString &family, int pixelHeight, bool bold = false);

// Points to pixels at 96 dots per inch, rounded as the old library does: 8 points are 11 pixels.
int pointsToPixels(int points);
