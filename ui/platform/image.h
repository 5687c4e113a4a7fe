// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "canvas.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>

// The whole device scale at which the strips are drawn on a screen of the given scale: every
// pixel of a bitmap becomes the same square of device pixels.
int stripScale(qreal devicePixelRatio);

// The picture enlarged for a screen of the given scale without smoothing: each pixel becomes a
// block of device pixels and no colour is added. Its size in device-independent pixels stays.
QPixmap unsmoothed(const QPixmap &picture, qreal devicePixelRatio);

// A drawing surface: a widget holding a persistent bitmap of its own size, which is what the
// widget shows whenever the window paints. Drawing goes to the bitmap through Canvas(), never
// straight to the screen. With Transparent set, the colour of the bitmap's bottom-left pixel
// is see-through.
//
// On a screen whose scale is a whole number the bitmap is shown enlarged, each pixel a square
// of device pixels. On one whose scale is not, a drawer that also draws everything at the
// device's own resolution, on DeviceCanvas() with its lengths scaled by DeviceScale(), has
// that drawing shown instead; a surface drawn on its Canvas() alone is shown enlarged by the
// whole factor below the scale.
class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool transparent READ Transparent WRITE setTransparent)

public:
    explicit TImage(QWidget *parent = nullptr);

    TCanvas &Canvas() {
        fitBitmap();
        return canvas;
    }
    // The bitmap, in QImage::Format_RGB32. A new one is white.
    const QImage &Picture() {
        fitBitmap();
        return bitmap;
    }

    // At a screen scale that is not a whole number, a bitmap of the widget's size in device
    // pixels, for the same drawing as on Canvas() with its lengths scaled; null at a whole
    // scale. It starts as the bitmap enlarged, and is what the widget shows from then on, for
    // as long as the scale stays.
    TCanvas *DeviceCanvas();
    qreal DeviceScale() const { return deviceScale; }
    // That bitmap, in QImage::Format_RGB32; null where there is none.
    const QImage &DevicePicture() const { return device; }

    bool Transparent() const { return transparent; }
    void setTransparent(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The bitmap follows the widget's size (also while hidden, when no resize event comes)
    // and keeps what it holds.
    void fitBitmap();
    void changed(const QRect &area);

    QImage bitmap;
    // What a transparent image paints: the bitmap with its see-through colour cut out.
    QImage shown;
    bool shownStale = true;
    // What is painted on a screen whose scale is not a whole number (see stripScale).
    QImage scaled;
    bool scaledStale = true;
    bool transparent = false;
    TCanvas canvas;
    // The drawing at the device's resolution, at DeviceScale (0 when there is none), and what
    // a transparent image paints of it.
    QImage device;
    QImage deviceShown;
    bool deviceShownStale = true;
    qreal deviceScale = 0;
    std::unique_ptr<TCanvas> deviceCanvas;
};
