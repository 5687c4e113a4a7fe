// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "utf8.h"

#include <QStringDecoder>

namespace utf8 {

namespace {

constexpr auto keepBom = QStringConverter::Flag::ConvertInitialBom;

} // namespace

Decoded decode(std::string_view bytes) {
    const QByteArrayView all(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder whole(QStringConverter::Utf8, keepBom | QStringConverter::Flag::Stateless);
    Decoded result;
    result.text = whole.decode(all);
    if (!whole.hasError()) {
        return result;
    }
    result.text.clear();
    // Where: fed one byte at a time, the decoder raises its flag at the byte that shows a
    // sequence ill-formed, and gives a character at the end of each well-formed one. The bad
    // sequence starts after the last character given; with no flag, it is the cut-off end.
    QStringDecoder stepwise(QStringConverter::Utf8, keepBom);
    qsizetype boundary = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString got = stepwise.decode(all.sliced(i, 1));
        if (stepwise.hasError()) {
            break;
        }
        if (!got.isEmpty()) {
            boundary = i + 1;
        }
    }
    result.badByte = boundary;
    return result;
}

} // namespace utf8
