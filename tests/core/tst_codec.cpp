// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cp1251.h"

#include <QTest>

class CodecTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips();
    void encodes_data();
    void encodes();
    void refuses_data();
    void refuses();
    void byteOrderMarkIsThreeCharacters();
};

// All 256 byte values in order decode to 256 characters and encode back unchanged, so every byte
// is accepted and no two bytes decode to the same character.
void CodecTest::everyByteRoundTrips() {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const QString text = cp1251::decode(all);
    QCOMPARE(text.size(), 256);
    const cp1251::Encoded back = cp1251::encode(text);
    QVERIFY(back.ok());
    QCOMPARE(back.bytes, all);
}

void CodecTest::encodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Empty text encodes to no bytes, counts as representable and decodes back to empty.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << "here is a simple example" << QByteArray("here is a simple example");
    QTest::newRow("cyrillic") << QString::fromUtf8("кошка") << QByteArray("\xea\xee\xf8\xea\xe0");
    QTest::newRow("capital yo and yo") << QString::fromUtf8("Ёё") << QByteArray("\xa8\xb8");
    QTest::newRow("euro and no-break space")
        << QString::fromUtf8("€\u00a0") << QByteArray("\x88\xa0");
}

void CodecTest::encodes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    // Each row is checked both ways: encode must succeed with exactly these bytes, representable
    // must agree, and decode must give the text back.
    const cp1251::Encoded e = cp1251::encode(text);
    QVERIFY(e.ok());
    QCOMPARE(QByteArray::fromStdString(e.bytes), bytes);
    QVERIFY(cp1251::representable(text));
    QCOMPARE(cp1251::decode(bytes.toStdString()), text);
}

void CodecTest::refuses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<uint>("character");
    QTest::addColumn<QString>("description");

    // index is the QString position of the first refused character, counted from 0; character is
    // that character's code point.
    QTest::newRow("check mark") << QString::fromUtf8("a\u2713b") << 1 << 0x2713u
                                << QString::fromUtf8("U+2713 \u201C\u2713\u201D");
    QTest::newRow("latin with accent") << QString::fromUtf8("caf\u00e9") << 3 << 0xe9u
                                       << QString::fromUtf8("U+00E9 \u201C\u00e9\u201D");
    // The emoji follows three Cyrillic letters, so index is 3 although the emoji takes two UTF-16
    // units, and the reported character is the whole code point above 0xFFFF, not a surrogate.
    QTest::newRow("emoji after cyrillic") << QString::fromUtf8("кот\U0001F600") << 3 << 0x1F600u
                                          << QString::fromUtf8("U+1F600 \u201C\U0001F600\u201D");
    // A lone surrogate and a byte-order mark are described by their code point alone, with no
    // quoted glyph.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << 0 << 0xd800u << QString("U+D800");
    // A combining mark stands on a dotted circle, not on the quotation mark.
    QTest::newRow("combining acute") << QString::fromUtf8("e\u0301") << 1 << 0x301u
                                     << QString::fromUtf8("U+0301 \u201C\u25CC\u0301\u201D");
    QTest::newRow("enclosing circle") << QString::fromUtf8("\u20DD") << 0 << 0x20ddu
                                      << QString::fromUtf8("U+20DD \u201C\u25CC\u20DD\u201D");
    // A byte-order mark is a character like any other, wherever it stands.
    QTest::newRow("leading byte-order mark")
        << QStringView(u"\ufeffabc").toString() << 0 << 0xfeffu << QString("U+FEFF");
    QTest::newRow("byte-order mark alone")
        << QStringView(u"\ufeff").toString() << 0 << 0xfeffu << QString("U+FEFF");
    // The mark is refused at index 1 as well, so encode treats it the same wherever it stands.
    QTest::newRow("second byte-order mark")
        << QStringView(u"a\ufeff").toString() << 1 << 0xfeffu << QString("U+FEFF");
}

void CodecTest::refuses() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(uint, character);
    QFETCH(QString, description);

    const cp1251::Encoded e = cp1251::encode(text);
    QVERIFY(!e.ok());
    // A refused encode leaves no partly encoded bytes behind.
    QVERIFY(e.bytes.empty());
    QCOMPARE(e.badIndex, index);
    QCOMPARE(uint(e.badChar), character);
    // representable must agree with encode's refusal, and describe builds the text shown for the
    // refused character.
    QVERIFY(!cp1251::representable(text));
    QCOMPARE(cp1251::describe(e.badChar), description);
}

// decode keeps the three bytes as three characters; it does not drop them as a byte-order mark.
void CodecTest::byteOrderMarkIsThreeCharacters() {
    // A UTF-8 byte-order mark read as Windows-1251, as a phrase file saved as UTF-8 gives it.
    QCOMPARE(cp1251::decode("\xef\xbb\xbf"), QStringView(u"п»ї").toString());
}

QTEST_APPLESS_MAIN(CodecTest)
#include "tst_codec.moc"
