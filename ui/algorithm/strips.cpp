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

void drawArrow(TImage *strip, int position) {
    if (const TBitmap *arrow = ArrowBitmap()) {
        strip->Canvas().Draw(arrowX(position), 0, *arrow);
    }
}

void blank(TImage *surface, const Rect &area) {
    TCanvas &canvas = surface->Canvas();
    canvas.Brush.Color = clBtnFace();
    canvas.FillRect(area.left, area.top, area.right, area.bottom);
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
    TCanvas &canvas = strip->Canvas();
    // Windows-1251 has one character per byte.
    const QString text = cp1251::decode(bytes);
    setStripText(strip, visibleLine(cp1251::byteNames(), bytes),
                 lineWords(cp1251::byteNames(), bytes));
    for (int i = 0; i < text.size(); ++i) {
        canvas.Font.Name = QStringLiteral("Courier New");
        canvas.Font.Size = cellFontPoints;
        canvas.Font.Color = clBlack;
        canvas.Brush.Color = clMoneyGreen;
        canvas.Pen.Color = clRed;
        const Rect cell = cellRect(i);
        canvas.Rectangle(cell.left, cell.top, cell.right, cell.bottom);
        const Point origin = textOrigin(i);
        canvas.TextOut(origin.x, origin.y, text.mid(i, 1));
    }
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
