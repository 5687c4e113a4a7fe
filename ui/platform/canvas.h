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
};

struct TFont {
    QString Name = QStringLiteral("Courier New");
    int Size = 8; // points
    TColor Color = clBlack;
};

// Drawing on a bitmap by the old library's pixel rules. Rectangles exclude their right and
// bottom coordinates; nothing is anti-aliased; everything is clipped to the bitmap.
class TCanvas {
public:
    // Draws on surface; changed is told which pixels changed.
    TCanvas(QImage &surface, std::function<void(const QRect &)> changed);

    TBrush Brush;
    TPen Pen;
    TFont Font;

    // A one-pixel outline in the pen colour on the border of (x1, y1)-(x2, y2), the inside
    // filled with the brush colour.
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
};
