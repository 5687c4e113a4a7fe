// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pixels.h"

#include <QFile>
#include <QStringList>
#include <QtDebug>

#include <algorithm>

namespace testsupport {

// The area's edges are inclusive, as QRect's bottom() and right() are, so QRect(0, 0, 3, 2) visits
// 6 pixels; the colour is compared as a whole QRgb, alpha included, and a Format_RGB32 image
// reports an alpha of 0xff.
int countColour(const QImage &image, const QRect &area, QRgb colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += image.pixel(x, y) == colour;
        }
    }
    return n;
}

// Both ends are inclusive; with y1 greater than y2 no pixel is checked and the answer is true.
bool isColumnOfColour(const QImage &image, int x, int y1, int y2, QRgb colour) {
    for (int y = y1; y <= y2; ++y) {
        if (image.pixel(x, y) != colour) {
            return false;
        }
    }
    return true;
}

QRect extentOf(const QImage &image, QRgb colour) {
    QRect r;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour) {
                // Uniting with a null QRect gives the other rectangle, so the first hit starts the
                // extent; hits at 2, 1 and 4, 3 give QRect(2, 1, 3, 3).
                r |= QRect(x, y, 1, 1);
            }
        }
    }
    return r;
}

std::optional<QImage> readPicture(const QString &path, const PictureKey &key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning("cannot read the picture %s", qPrintable(path));
        return std::nullopt;
    }
    QList<QByteArray> rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Only lines before the first row count as comments; after it a '#' is a picture character
        // looked up in the key.
        if (rows.isEmpty() && line.startsWith('#')) {
            continue;
        }
        // Empty lines are dropped anywhere, so the final line feed and blank lines between rows
        // add no row.
        if (!line.isEmpty()) {
            rows.append(line);
        }
    }
    if (rows.isEmpty()) {
        qWarning("the picture %s has no rows", qPrintable(path));
        return std::nullopt;
    }
    // The first row sets the width, and each row, the first included, is then held to it.
    QImage image(int(rows.constFirst().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        if (rows[y].size() != image.width()) {
            qWarning("row %d of the picture %s has another length", y + 1, qPrintable(path));
            return std::nullopt;
        }
        for (int x = 0; x < image.width(); ++x) {
            // The first key entry with the character wins.
            const auto it = std::find_if(key.cbegin(), key.cend(),
                                         [c = rows[y][x]](const auto &k) { return k.first == c; });
            if (it == key.cend()) {
                qWarning("the picture %s holds '%c' at %d, %d, which the key does not know",
                         qPrintable(path), rows[y][x], x, y);
                return std::nullopt;
            }
            image.setPixel(x, y, it->second);
        }
    }
    return image;
}

QString asPicture(const QImage &image, const PictureKey &key) {
    QString text;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The first entry with the colour supplies the character, so a key holding one colour
            // twice always writes its earlier character.
            const auto it = std::find_if(key.cbegin(), key.cend(),
                                         [pixel](const auto &k) { return k.second == pixel; });
            text += it == key.cend() ? QLatin1Char('?') : QLatin1Char(it->first);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString firstDifference(const QImage &actual, const QImage &expected) {
    // Sizes are compared first so that the pixel loop below reads no pixel outside either image.
    if (actual.size() != expected.size()) {
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // Alpha is masked off and each colour is written as six hex digits padded with zeros,
            // so 0xffff0000 reads ff0000.
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                return QStringLiteral("pixel %1, %2 is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y) & 0xffffff, 6, 16, QLatin1Char('0'));
            }
        }
    }
    return QString();
}

QString fixturePath(const QString &name) {
    return QStringLiteral(BM_FIXTURE_DIR "/") + name;
}

} // namespace testsupport
