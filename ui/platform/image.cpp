// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "image.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

TImage::TImage(QWidget *parent)
    : QWidget(parent), bitmap(1, 1, QImage::Format_RGB32),
      canvas(bitmap, [this](const QRect &area) { changed(area); }) {
    bitmap.fill(clWhite);
}

void TImage::setTransparent(bool on) {
    transparent = on;
    shownStale = true;
    update();
}

void TImage::resizeEvent(QResizeEvent *) {
    fitBitmap();
}

void TImage::fitBitmap() {
    if (bitmap.size() == size() || size().isEmpty()) {
        return;
    }
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(clWhite);
    // What the bitmap held stays at its place: a plain copy of the rows, without a painter.
    const int rows = std::min(bitmap.height(), grown.height());
    const auto rowBytes = std::size_t(std::min(bitmap.width(), grown.width())) * sizeof(QRgb);
    for (int y = 0; y < rows; ++y) {
        std::memcpy(grown.scanLine(y), bitmap.constScanLine(y), rowBytes);
    }
    bitmap.swap(grown);
    shownStale = true;
}

void TImage::changed(const QRect &area) {
    shownStale = true;
    update(area);
}

void TImage::paintEvent(QPaintEvent *event) {
    fitBitmap();
    QPainter painter(this);
    if (!transparent) {
        painter.drawImage(event->rect(), bitmap, event->rect());
        return;
    }
    if (shownStale) {
        // Opaque pixels are the same premultiplied or not, and a premultiplied picture is drawn
        // without a conversion at every paint.
        shown = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRgb key = bitmap.pixel(0, bitmap.height() - 1);
        const int width = shown.width();
        for (int y = 0; y < shown.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
            std::replace(line, line + width, key, QRgb(0));
        }
        shownStale = false;
    }
    painter.drawImage(event->rect(), shown, event->rect());
}
