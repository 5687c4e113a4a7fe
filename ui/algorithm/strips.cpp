// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search as the main window shows it: cells and arrows on the four drawing surfaces.
// What is drawn stays until it is painted over; nothing is redrawn from the search state.

#include "algorithm.h"

#include "bitmap.h"
#include "cp1251.h"
#include "cp1251names.h"
#include "describe.h"
#include "image.h"
#include "messageboxes.h"
#include "narration.h"
#include "stripgeometry.h"

#include <QPushButton>

namespace {

using namespace stripgeometry;

// Calls draw with the surface's canvas and the geometry at scale 1, then, on a screen whose
// scale is not a whole number, with the canvas at the device's resolution and the geometry
// scaled to it.
template <typename Draw> void onEachResolution(TImage *surface, Draw draw) {
    draw(surface->Canvas(), Scaled(1));
    if (TCanvas *device = surface->DeviceCanvas()) {
        draw(*device, Scaled(surface->DeviceScale()));
    }
}

// The arrow picture at a scale: one picture, enlarged once, for every arrow drawn at it.
const TBitmap &arrowAt(const TBitmap &arrow, double scale) {
    static TBitmap scaled;
    static qint64 key = 0;
    static double keyScale = 0;
    if (scale == 1) {
        return arrow;
    }
    if (key != arrow.Image().cacheKey() || keyScale != scale ||
        scaled.Transparent != arrow.Transparent) {
        scaled = arrow.Scaled(scale);
        key = arrow.Image().cacheKey();
        keyScale = scale;
    }
    return scaled;
}

void drawArrow(TImage *strip, int position) {
    if (const TBitmap *arrow = ArrowBitmap()) {
        onEachResolution(strip, [&](TCanvas &canvas, const Scaled &g) {
            canvas.Draw(g.arrowX(position), 0, arrowAt(*arrow, g.factor()));
        });
    }
}

void blank(TImage *surface, const Rect &area) {
    onEachResolution(surface, [&](TCanvas &canvas, const Scaled &g) {
        const Rect r = g.rect(area);
        canvas.Brush.Color = clBtnFace();
        canvas.FillRect(r.left, r.top, r.right, r.bottom);
    });
}

} // namespace

QRect cellOutline(int index) {
    const Rect cell = cellRect(index);
    return QRect(cell.left, cell.top, cell.width(), cell.height());
}

void TForm1::ClearArrowStrips() {
    if (narration) {
        narration->arrowsCleared();
    }
    blank(Image2, arrowBlank);
    blank(Image1, arrowBlank);
}

void TForm1::DrawArrowPair(int p, int j) {
    drawArrow(Image1, p);
    drawArrow(Image2, j);
}

void TForm1::DrawCellStrip(StripLine line, const std::string &bytes) {
    TImage *strip = line == StripLine::Input ? strin : subs;
    // Windows-1251 has one character per byte.
    const QString text = cp1251::decode(bytes);
    setStripText(strip, visibleLine(cp1251::byteNames(), bytes),
                 lineWords(cp1251::byteNames(), bytes));
    onEachResolution(strip, [&](TCanvas &canvas, const Scaled &g) {
        for (int i = 0; i < text.size(); ++i) {
            canvas.Font.Name = QStringLiteral("Courier New");
            canvas.Font.Size = cellFontPoints;
            canvas.Font.Color = clBlack;
            canvas.Brush.Color = clMoneyGreen;
            canvas.Pen.Color = clRed;
            canvas.Pen.Width = g.outlineWidth();
            const Rect cell = g.cellRect(i);
            canvas.Rectangle(cell.left, cell.top, cell.right, cell.bottom);
            const Point origin = g.textOrigin(i);
            canvas.TextOut(origin.x, origin.y, text.mid(i, 1));
        }
    });
}

void TForm1::ClearAllStrips() {
    if (narration) {
        narration->displayCleared();
    }
    setStripText(strin, "", "");
    setStripText(subs, "", "");
    blank(subs, cellBlank);
    blank(strin, cellBlank);
    blank(Image1, arrowBlank);
    blank(Image2, arrowBlank);
}

void TForm1::SetSearchEnabled(bool enabled) {
    // Qt would pass the focus of a disabled button on along the tab chain, to Exit; the next
    // useful action is Settings.
    const QWidget *focused = focusWidget();
    s2f->setEnabled(enabled);
    step->setEnabled(enabled);
    if (!enabled && (focused == s2f || focused == step)) {
        Button3->setFocus(Qt::OtherFocusReason);
    }
}

void TForm1::ShowReport(const std::string &text) {
    if (narration) {
        narration->reported(text);
    }
    ShowMessage(cp1251::decode(text));
}
