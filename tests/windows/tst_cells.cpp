// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A drawn cell, its character included, pixel for pixel against reference pictures in
// tests/fixtures; and the font size in pixels that the cells' 8-point text is drawn at.

#include "algorithm.h"
#include "colours.h"
#include "fonts.h"
#include "image.h"
#include "pixels.h"

#include <QTest>

using testsupport::PictureKey;

namespace {

// The first cell of a strip with a pixel of the strip all round it: x 0 to 24, y 14 to 35.
const QRect firstCell(0, 14, 25, 22);

PictureKey cellKey() {
    return {{'-', clBtnFace()}, {'R', clRed}, {'.', clMoneyGreen}, {'#', clBlack}};
}

} // namespace

class CellsTest : public QObject {
    Q_OBJECT

private slots:
    void pointsToPixels_data();
    void pointsToPixels();
    void cellAsTheReference_data();
    void cellAsTheReference();
};

void CellsTest::pointsToPixels_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");

    // At 96 dots per inch, points * 4 / 3 rounded to the nearest pixel.
    const QList<std::pair<int, int>> table{
        {0, 0},   {1, 1},   {2, 3},   {3, 4},   {6, 8},   {7, 9},   {8, 11},  {9, 12},  {10, 13},
        {11, 15}, {12, 16}, {14, 19}, {16, 21}, {18, 24}, {20, 27}, {24, 32}, {36, 48}, {72, 96}};
    for (const auto &[points, pixels] : table) {
        QTest::addRow("%d points", points) << points << pixels;
    }
}

void CellsTest::pointsToPixels() {
    QFETCH(int, points);
    QFETCH(int, pixels);
    QCOMPARE(::pointsToPixels(points), pixels);
}

void CellsTest::cellAsTheReference_data() {
    QTest::addColumn<QByteArray>("byte"); // Windows-1251
    QTest::addColumn<QString>("fixture");

    QTest::newRow("Latin a") << QByteArray("a") << "cell-latin-a.txt";
    QTest::newRow("Cyrillic zhe") << QByteArray("\xe6") << "cell-cyrillic-zhe.txt";
    QTest::newRow("space") << QByteArray(" ") << "cell-space.txt";
}

void CellsTest::cellAsTheReference() {
    QFETCH(QByteArray, byte);
    QFETCH(QString, fixture);

    const std::optional<QImage> expected =
        testsupport::readPicture(testsupport::fixturePath(fixture), cellKey());
    QVERIFY2(expected, qPrintable(fixture));

    TForm1 form;
    // The strips as the first activation leaves them: blank, in the face colour.
    form.ClearAllStrips();
    // Both strips draw their cells the same way.
    for (TImage *strip : {form.strin, form.subs}) {
        form.DrawCellStrip(strip == form.strin ? StripLine::Input : StripLine::Search,
                           byte.toStdString());
        const QImage cell = strip->Picture().copy(firstCell);
        const QString difference = testsupport::firstDifference(cell, *expected);
        if (!difference.isEmpty()) {
            qInfo("drawn:\n%s", qPrintable(testsupport::asPicture(cell, cellKey())));
        }
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

QTEST_MAIN(CellsTest)
#include "tst_cells.moc"
