// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "utf8.h"

#include <QTest>

class Utf8Test : public QObject {
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
};

// Each row gives the input bytes, the expected index of the first bad byte, and the expected text.
// Every ill-formed row expects an empty QString, so a failed decode must give back no partial
// text.
void Utf8Test::decodes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("badByte"); // -1: well-formed
    QTest::addColumn<QString>("text");

    // Empty input counts as well-formed: badByte stays -1 and the text is an empty QString.
    QTest::newRow("empty") << QByteArray() << -1 << QString();
    QTest::newRow("ASCII") << QByteArray("abc") << -1 << QStringLiteral("abc");
    QTest::newRow("Cyrillic") << QByteArray("кошка") << -1 << QStringLiteral("кошка");
    QTest::newRow("beyond the BMP")
        << QByteArray("a\xf0\x9f\x98\x80") << -1 << QStringLiteral("a\U0001F600");
    QTest::newRow("highest code point")
        << QByteArray("\xf4\x8f\xbf\xbf") << -1 << QString::fromUcs4(U"\U0010FFFF", 1);
    // A byte-order mark is a character: kept at the start as anywhere else.
    QTest::newRow("leading byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                           "abc")
                                             << -1 << QStringView(u"\ufeffabc").toString();
    QTest::newRow("byte-order mark alone")
        << QByteArray("\xef\xbb\xbf") << -1 << QStringView(u"\ufeff").toString();
    QTest::newRow("two byte-order marks")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbf") << -1 << QStringView(u"\ufeff\ufeff").toString();
    QTest::newRow("stray byte") << QByteArray("ab\xff") << 2 << QString();
    QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << 1 << QString();
    // Faults are reported at the lead byte of the bad sequence, not at the continuation byte that
    // reveals them. Here that is index 0, and 2 and 1 in the two rows below.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << 0 << QString();
    QTest::newRow("overlong three bytes") << QByteArray("ok\xe0\x80\xaf") << 2 << QString();
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80") << 1 << QString();
    QTest::newRow("past U+10FFFF") << QByteArray("ab\xf4\x90\x80\x80") << 2 << QString();
    QTest::newRow("five-byte lead") << QByteArray("\xf8\x88\x80\x80\x80") << 0 << QString();
    // "к" takes two bytes, so the dangling lead byte sits at index 2.
    QTest::newRow("cut off after a Cyrillic letter") << QByteArray("к\xd0") << 2 << QString();
    QTest::newRow("cut off inside four bytes") << QByteArray("x\xf0\x9f\x98") << 1 << QString();
    // "é" fills indexes 0 and 1, so 0xff sits at 2. The later 0xfe at index 5 must not be the one
    // reported.
    QTest::newRow("first of two faults") << QByteArray("é\xffб\xfe") << 2 << QString();
}

void Utf8Test::decodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, badByte);
    QFETCH(QString, text);

    // The view takes the array's size rather than stopping at a terminator, so every byte of the
    // row reaches the decoder.
    const utf8::Decoded decoded = utf8::decode(std::string_view(bytes.constData(), bytes.size()));
    // Cast to qsizetype so that -1 must match the decoder's value for well-formed input exactly.
    QCOMPARE(decoded.badByte, qsizetype(badByte));
    // ok() must agree with badByte: true exactly when no bad byte is reported.
    QCOMPARE(decoded.ok(), badByte < 0);
    QCOMPARE(decoded.text, text);
}

QTEST_APPLESS_MAIN(Utf8Test)
#include "tst_utf8.moc"
