// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>

// Looking at pixels in tests, and reference pictures kept as text fixtures.
namespace testsupport {

// How many pixels of the area have the colour.
int countColour(const QImage &image, const QRect &area, QRgb colour);
// Every pixel of column x from y1 to y2 has the colour.
bool isColumnOfColour(const QImage &image, int x, int y1, int y2, QRgb colour);
// The smallest rectangle holding every pixel of the colour; empty if there is none.
QRect extentOf(const QImage &image, QRgb colour);

// A reference picture as text: one character per pixel, one line per row, the characters
// standing for the colours of a key. Lines starting with '#' before the first row are comments.
using PictureKey = QList<std::pair<char, QRgb>>;

// The picture in a fixture file, or nothing (with a warning saying why) if the file is missing,
// its rows differ in length or it holds a character the key does not know.
std::optional<QImage> readPicture(const QString &path, const PictureKey &key);
// The image as such text, '?' for a colour not in the key: what to paste into a fixture.
QString asPicture(const QImage &image, const PictureKey &key);
// Where two images first differ ("size 3x4, expected 3x5", "pixel 2, 7 is ff0000, expected
// 000000"); empty when they are the same pixel for pixel.
QString firstDifference(const QImage &actual, const QImage &expected);

// The folder of the test fixtures.
QString fixturePath(const QString &name);

} // namespace testsupport
