// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shape.h"

#include <QPainter>

TShape::TShape(QWidget *parent) : QWidget(parent) {}

void TShape::setPenColor(const QColor &colour) {
    pen = colour;
    update();
}

void TShape::setBrushColor(const QColor &colour) {
    brush = colour;
    update();
}

void TShape::paintEvent(QPaintEvent *) {
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // Whole-pixel fills only: the outline is the first and last row and column.
    QPainter painter(this);
    painter.fillRect(0, 0, w, h, brush);
    painter.fillRect(0, 0, w, 1, pen);
    painter.fillRect(0, h - 1, w, 1, pen);
    painter.fillRect(0, 0, 1, h, pen);
    painter.fillRect(w - 1, 0, 1, h, pen);
}
