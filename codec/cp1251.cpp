// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp1251 {

namespace {

constexpr char codec[] = "windows-1251";

// Encodes text in one go; false when some character has no byte.
bool encodeAll(QStringView text, QByteArray &out) {
    QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
    out = encoder.encode(text);
    return encoder.isValid() && !encoder.hasError();
}

} // namespace

QString decode(std::string_view bytes) {
    QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

Encoded encode(QStringView text) {
    Encoded result;
    QByteArray bytes;
    if (encodeAll(text, bytes)) {
        result.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return result;
    }
    // Find the culprit one code point at a time; a lone surrogate is one too.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        if (!encodeAll(text.mid(i, width), bytes)) {
            result.badIndex = i;
            result.badChar = width == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                        : char32_t(text[i].unicode());
            return result;
        }
        i += width;
    }
    // ICU refused the whole but no single character: report the start rather than guess.
    result.badIndex = 0;
    result.badChar = text.isEmpty() ? 0 : char32_t(text[0].unicode());
    return result;
}

bool representable(QStringView text) {
    QByteArray bytes;
    return encodeAll(text, bytes);
}

QString describe(char32_t c) {
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    const bool printable = QChar::isPrint(c) && !QChar::isSurrogate(c);
    if (!printable) {
        return code;
    }
    const QString base = QChar::isMark(c) ? QStringLiteral("\u25CC") : QString();
    return code + QStringLiteral(" \u201C") + base + QString::fromUcs4(&c, 1) +
           QStringLiteral("\u201D");
}

} // namespace cp1251
