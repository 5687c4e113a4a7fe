// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRgb>

// Colours by their names in the old class library. Values are opaque RGB.
using TColor = QRgb;

inline constexpr TColor clBlack = qRgb(0, 0, 0);
inline constexpr TColor clRed = qRgb(255, 0, 0);
inline constexpr TColor clWhite = qRgb(255, 255, 255);
// $C0DCC0: red 192, green 220, blue 192.
inline constexpr TColor clMoneyGreen = qRgb(192, 220, 192);

// The button-face colour: the background of every window and panel of the program, taken
// from the application's palette.
TColor clBtnFace();
