// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "image.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

TImage::TImage(QWidget *parent)
    : QWidget(parent), bitmap(1, 1, QImage::Format_RGB32),
      canvas(bitmap, [this](const QRect &area) { changed(area); }) {
    bitmap.fill(clWhite);
}

void TImage::setTransparent(bool on) {
    transparent = on;
    shownStale = true;
    scaledStale = true;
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
    scaledStale = true;
}

void TImage::changed(const QRect &area) {
    shownStale = true;
    scaledStale = true;
    update(area);
}

QPixmap unsmoothed(const QPixmap &picture, qreal devicePixelRatio) {
    const QImage image = picture.toImage();
    const QSize device =
        (QSizeF(image.size()) / image.devicePixelRatio() * devicePixelRatio).toSize();
    QImage scaled = image.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(scaled);
}

int stripScale(qreal devicePixelRatio) {
    // The largest whole factor that is not above the screen's: every bitmap pixel becomes the
    // same square of device pixels, and the bitmap never takes more room than its widget.
    return std::max(1, int(std::floor(devicePixelRatio + 1.0 / 64)));
}

void TImage::paintEvent(QPaintEvent *event) {
    fitBitmap();
    if (transparent && shownStale) {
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
        scaledStale = true;
    }
    const QImage &picture = transparent ? shown : bitmap;
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const int scale = stripScale(ratio);
    if (scale == ratio) {
        painter.drawImage(event->rect(), picture, event->rect());
        return;
    }
    // A screen scale between whole factors: the picture drawn at the whole factor below it,
    // pixel for pixel on the device, from the widget's top-left corner. Only the columns that
    // the window shows of the widget at its own size are drawn, as at a whole scale: the
    // picture takes less room now, and would otherwise show what the window cuts off.
    const QRect seen = isVisible() ? visibleRegion().boundingRect() & rect() : rect();
    const QRect part(0, 0, seen.isEmpty() ? 0 : seen.right() + 1, picture.height());
    if (scaledStale || scaled.size() != part.size() * scale) {
        scaled = picture.copy(part).scaled(part.size() * scale, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation);
        scaledStale = false;
    }
    scaled.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0, 0), scaled);
}
