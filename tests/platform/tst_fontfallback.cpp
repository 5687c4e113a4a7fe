// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fallback for a system on which "Courier New" does not resolve to a fixed-pitch face.
// ctest runs this test with a font configuration (tests/fixtures) that makes it resolve to a
// proportional face first.

#include "fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

class FontFallbackTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void monospaceFallsBack_data();
    void monospaceFallsBack();
    void otherFamiliesKeepTheirFace();
};

void FontFallbackTest::initTestCase() {
    // The configuration bites: asked for as such, "Courier New" is not fixed-pitch here.
    QFont asked(QStringLiteral("Courier New"));
    asked.setPixelSize(11);
    asked.setStyleHint(QFont::TypeWriter);
    const QFontInfo info(asked);
    QVERIFY2(!info.fixedPitch(), qPrintable(QStringLiteral("Courier New resolves to %1; run "
                                                           "under the test's font configuration")
                                                .arg(info.family())));
}

void FontFallbackTest::monospaceFallsBack_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");

    QTest::newRow("cells, 11 pixels") << 11 << false;
    QTest::newRow("buttons, 15 pixels") << 15 << false;
    QTest::newRow("About title, 13 pixels bold") << 13 << true;
}

void FontFallbackTest::monospaceFallsBack() {
    QFETCH(int, pixels);
    QFETCH(bool, bold);

    const QFont font = resolveFont(QStringLiteral("Courier New"), pixels, bold);
    const QFontInfo info(font);
    QVERIFY2(info.fixedPitch(), qPrintable(info.family()));
    QCOMPARE(info.family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(info.pixelSize(), pixels);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    // Every character the same width, as the cells need.
    const QFontMetrics metrics(font);
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("i")),
             metrics.horizontalAdvance(QStringLiteral("W")));
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("i")),
             metrics.horizontalAdvance(QStringLiteral("\u0436")));
}

void FontFallbackTest::otherFamiliesKeepTheirFace() {
    const QFontInfo info(resolveFont(QStringLiteral("MS Sans Serif"), 11));
    QVERIFY(!info.fixedPitch());
    QCOMPARE(info.pixelSize(), 11);
}

QTEST_MAIN(FontFallbackTest)
#include "tst_fontfallback.moc"
