// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

namespace {

bool wantsMonospace(const QString &family) {
    return family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0;
}

// Whether the monospaced family, asked for as a typewriter face, resolves to a fixed-pitch face.
// That is a property of the face the family resolves to, the same at every size, so it is
// found out once: each look-up loads a font engine for its size.
bool resolvesToFixedPitch(const QFont &font) {
    static const bool fixed = QFontInfo(font).fixedPitch();
    return fixed;
}

QFont build(const QString &family, int pixelHeight, bool bold) {
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    if (wantsMonospace(family)) {
        font.setStyleHint(QFont::TypeWriter, QFont::NoAntialias);
        if (!resolvesToFixedPitch(font)) {
            QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setFamilies({QStringLiteral("Liberation Mono"), fixed.family()});
        }
    } else {
        font.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
    }
    return font;
}

} // namespace

QFont resolveFont(const QString &family, int pixelHeight, bool bold) {
    // Font matching goes through fontconfig: resolve each font once per process.
    static QHash<QString, QFont> cache;
    const QString key = family + QLatin1Char('/') + QString::number(pixelHeight) +
                        (bold ? QLatin1String("/b") : QLatin1String(""));
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        it = cache.insert(key, build(family, pixelHeight, bold));
    }
    return *it;
}

int pointsToPixels(int points) {
    return (points * 96 + 36) / 72;
}
