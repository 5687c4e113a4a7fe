// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search as the main window shows it: cells and arrows on the four drawing surfaces.
// What is drawn stays until it is painted over; nothing is redrawn from the search state.

#include "algorithm.h"

#include "bitmap.h"
#include "cp1251.h"
#include "describe.h"
#include "image.h"
#include "messageboxes.h"
#include "narration.h"

#include <QPushButton>

namespace {

// Cells stand on a pitch of 19 pixels; arrows 6 pixels right of their cell's left edge.
constexpr int pitch = 19;

int arrowX(int position) {
    return pitch * (position - 1) + 7;
}

void drawArrow(TImage *strip, int position) {
    if (const TBitmap *arrow = ArrowBitmap()) {
        strip->Canvas().Draw(arrowX(position), 0, *arrow);
    }
}

void blank(TImage *surface, int width, int height) {
    TCanvas &canvas = surface->Canvas();
    canvas.Brush.Color = clBtnFace();
    canvas.FillRect(0, 0, width, height);
}

} // namespace

QRect cellOutline(int index) {
    return QRect(QPoint(pitch * index + 1, 15), QPoint(pitch * index + 23, 34));
}

void TForm1::ClearArrowStrips() {
    if (narration) {
        narration->arrowsCleared();
    }
    blank(Image2, 1015, 15);
    blank(Image1, 1015, 15);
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
    setStripText(strip, visibleLine(bytes), lineWords(bytes));
    for (int i = 0; i < text.size(); ++i) {
        canvas.Font.Name = QStringLiteral("Courier New");
        canvas.Font.Size = 8;
        canvas.Font.Color = clBlack;
        canvas.Brush.Color = clMoneyGreen;
        canvas.Pen.Color = clRed;
        const QRect outline = cellOutline(i);
        canvas.Rectangle(outline.left(), outline.top(), outline.right() + 1, outline.bottom() + 1);
        canvas.TextOut(pitch * i + 8, 20, text.mid(i, 1));
    }
}

void TForm1::ClearAllStrips() {
    if (narration) {
        narration->displayCleared();
    }
    setStripText(strin, "", "");
    setStripText(subs, "", "");
    blank(subs, 1015, 40);
    blank(strin, 1015, 40);
    blank(Image1, 1015, 15);
    blank(Image2, 1015, 15);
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
