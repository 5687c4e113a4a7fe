// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "canvas.h"

#include "bitmap.h"
#include "fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Draws straight into a 32-bit RGB image, pixel by pixel or through QPainter, clips to the image
// and then reports the changed rectangle through the callback. Pen, brush and font are read afresh
// at each call.
TCanvas::TCanvas(QImage &surface, std::function<void(const QRect &)> changed, double scale)
    : surface(surface), changed(std::move(changed)), scale(scale) {}

void TCanvas::fill(QRect area, TColor colour) {
    // Clipping first keeps the scan-line writes inside the image; an empty result draws and
    // reports nothing.
    area &= surface.rect();
    if (area.isEmpty()) {
        return;
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(surface.scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, colour);
    }
    changed(area);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    const int w = std::max(1, Pen.Width);
    fill(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), Pen.Color);
    // The brush fill shrinks by the pen width on each side: x1=0, x2=10, w=2 fills columns 2 to 7;
    // a pen too wide leaves only the outline.
    fill(QRect(QPoint(x1 + w, y1 + w), QPoint(x2 - 1 - w, y2 - 1 - w)), Brush.Color);
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) {
        return;
    }
    fill(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), Brush.Color);
}

void TCanvas::TextOut(int x, int y, const QString &text) {
    // Points become pixels at 96 dpi times the canvas scale: 8 points at scale 1.5 give 16.5,
    // rounded to 17.
    const QFont font =
        resolveFont(Font.Name, std::max(1, int(std::lround(pointsToPixels(Font.Size) * scale))));
    const QFontMetrics metrics(font);
    // The box spans the text's advance and full line height, so the brush covers what the glyphs
    // leave.
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    fill(box, Brush.Color);
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(Font.Color));
    painter.drawText(x, y + metrics.ascent(), text);
    painter.end();
    changed(box & surface.rect());
}

void TCanvas::Draw(int x, int y, const TBitmap &picture) {
    const QImage &source = picture.Image();
    const QRect area = QRect(x, y, source.width(), source.height()) & surface.rect();
    if (area.isEmpty()) {
        return;
    }
    const bool transparent = picture.Transparent;
    // Read once, not per pixel.
    const QRgb key = picture.TransparentColor();
    for (int ty = area.top(); ty <= area.bottom(); ++ty) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(ty - y));
        auto *to = reinterpret_cast<QRgb *>(surface.scanLine(ty));
        for (int tx = area.left(); tx <= area.right(); ++tx) {
            const QRgb pixel = from[tx - x];
            if (!transparent || pixel != key) {
                to[tx] = pixel;
            }
        }
    }
    changed(area);
}
