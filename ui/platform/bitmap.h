// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "failure.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <optional>

// Largest picture accepted, counted in the bytes of its 32-bit pixels: Qt's default limit on
// what its image reader allocates (QImageReader::allocationLimit, 128 MiB), or that limit when
// it has been set lower. The sides are free within it. A picture claiming more is refused
// before a pixel is allocated.
inline constexpr qint64 maxBitmapPixelBytes = qint64(128) * 1024 * 1024;
// Largest file read: the pixel rows of the largest picture at 32 bits per pixel, with room for
// headers and a colour table. A longer file is not a valid bitmap and is not read whole.
inline constexpr qint64 maxBitmapFileBytes = maxBitmapPixelBytes + 64 * 1024;

// A picture read from a Windows bitmap file, drawn by TCanvas::Draw.
class TBitmap {
public:
    // Reads a Windows bitmap file, as a Windows bitmap whatever the file's name or content.
    // On failure the picture is left as it was and the failure's text is
    // "Cannot open file NAME" (NAME as given) when the file cannot be opened or read, or
    // "Bitmap image is not valid" when its bytes are not a bitmap within the limits.
    [[nodiscard]] std::optional<Failure> LoadFromFile(const QString &fileName);

    // With Transparent set, pixels of TransparentColor() are not drawn.
    bool Transparent = false;
    // The colour of the bottom-left pixel.
    QRgb TransparentColor() const;

    int Width() const { return picture.width(); }
    int Height() const { return picture.height(); }
    bool Empty() const { return picture.isNull(); }
    // The pixels, in QImage::Format_RGB32.
    const QImage &Image() const { return picture; }

    // The picture at scale times its size, each side rounded to whole pixels, enlarged without
    // smoothing (no colour is added), transparent as this one.
    TBitmap Scaled(double scale) const;

private:
    QImage picture;
};

// The picture in the bytes of a Windows bitmap file, or nothing when they are not one within
// the limits. Checks the headers before anything is allocated. Format_RGB32.
std::optional<QImage> decodeWindowsBitmap(QByteArrayView bytes);
