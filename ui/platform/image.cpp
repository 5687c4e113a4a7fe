// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "image.h"

#include "stripgeometry.h"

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
    deviceShownStale = true;
    update();
}

TCanvas *TImage::DeviceCanvas() {
    fitBitmap();
    const qreal ratio = devicePixelRatioF();
    if (stripScale(ratio) == ratio) {
        return nullptr;
    }
    const stripgeometry::Scaled scaledBy(ratio);
    const stripgeometry::Size wanted = scaledBy.size({width(), height()});
    const QSize size = QSize(wanted.width, wanted.height).expandedTo(QSize(1, 1));
    if (!deviceCanvas || deviceScale != ratio || device.size() != size) {
        // What the bitmap holds, for want of anything drawn at this scale yet.
        device = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        deviceScale = ratio;
        deviceShownStale = true;
        deviceCanvas = std::make_unique<TCanvas>(
            device,
            [this](const QRect &area) {
                deviceShownStale = true;
                // The widget's pixels that cover the changed device pixels.
                update(QRectF(area.x() / deviceScale, area.y() / deviceScale,
                              area.width() / deviceScale, area.height() / deviceScale)
                           .toAlignedRect());
            },
            ratio);
        update();
    }
    return deviceCanvas.get();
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

namespace {

// The picture with the colour of its bottom-left pixel made see-through, premultiplied: opaque
// pixels are the same premultiplied or not, and a premultiplied picture is drawn without a
// conversion at every paint.
QImage keyedOut(const QImage &picture) {
    QImage shown = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb key = picture.pixel(0, picture.height() - 1);
    const int width = shown.width();
    for (int y = 0; y < shown.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
        std::replace(line, line + width, key, QRgb(0));
    }
    return shown;
}

} // namespace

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
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (deviceCanvas && deviceScale == ratio) {
        // The drawing at the device's resolution, pixel for pixel.
        if (transparent && deviceShownStale) {
            deviceShown = keyedOut(device);
            deviceShownStale = false;
        }
        QImage &picture = transparent ? deviceShown : device;
        picture.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(0, 0), picture);
        return;
    }
    if (transparent && shownStale) {
        shown = keyedOut(bitmap);
        shownStale = false;
        scaledStale = true;
    }
    const QImage &picture = transparent ? shown : bitmap;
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
