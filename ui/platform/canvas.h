// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "colours.h"

#include <QImage>
#include <QString>

#include <functional>

class TBitmap;

struct TBrush {
    TColor Color = clWhite;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1; // pixels of an outline
};

struct TFont {
    QString Name = QStringLiteral("Courier New");
    int Size = 8; // points
    TColor Color = clBlack;
};

// Drawing on a bitmap by the old library's pixel rules. Rectangles exclude their right and
// bottom coordinates; nothing is anti-aliased; everything is clipped to the bitmap.
// Coordinates and widths are the bitmap's own pixels; a bitmap that holds a screen's device
// pixels has a scale, by which characters are drawn larger than their size in points says.
class TCanvas {
public:
    // Draws on surface; changed is told which pixels changed.
    TCanvas(QImage &surface, std::function<void(const QRect &)> changed, double scale = 1);

    TBrush Brush;
    TPen Pen;
    TFont Font;

    // An outline of the pen's width in the pen colour along the inside of the border of
    // (x1, y1)-(x2, y2), the rest filled with the brush colour.
    void Rectangle(int x1, int y1, int x2, int y2);
    // The rectangle filled with the brush colour, no outline.
    void FillRect(int x1, int y1, int x2, int y2);
    // The text's top-left corner at (x, y), on an opaque background in the brush colour.
    void TextOut(int x, int y, const QString &text);
    // The picture's top-left corner at (x, y); a transparent picture leaves the pixels of its
    // transparent colour untouched.
    void Draw(int x, int y, const TBitmap &picture);

private:
    void fill(QRect area, TColor colour);

    QImage &surface;
    std::function<void(const QRect &)> changed;
    double scale;
};
