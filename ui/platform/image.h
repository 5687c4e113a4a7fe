// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "canvas.h"

#include <QImage>
#include <QWidget>

// A drawing surface: a widget holding a persistent bitmap of its own size, which is what the
// widget shows whenever the window paints. Drawing goes to the bitmap through Canvas(), never
// straight to the screen. With Transparent set, the colour of the bitmap's bottom-left pixel
// is see-through.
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
    bool transparent = false;
    TCanvas canvas;
};
