// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bitmap.h"
#include "canvas.h"
#include "colours.h"
#include "image.h"
#include "pixels.h"

#include <QTest>

namespace {

// Checks how TCanvas, TBitmap and TImage set pixels. Each canvas test draws on a 40 by 40 RGB32
// image filled with untouched, a colour no rule draws, and reads back the box and count of exact
// colours, so a stray or blended pixel shows up. The canvas reports each area it changes through a
// callback, and Surface gathers these into one rectangle. The bitmap and image tests go through a
// saved BMP file and a grabbed widget instead.
constexpr QRgb untouched = qRgb(1, 2, 3);

// A canvas on a small bitmap filled with a colour no rule draws, and the changed area.
struct Surface {
    QImage image{40, 40, QImage::Format_RGB32};
    QRect changed;
    // Declared after image and changed because members are built in declaration order, and the
    // canvas is given both the image and a callback that writes to changed.
    TCanvas canvas{image, [this](const QRect &r) { changed |= r; }};
    // The fill goes to the image directly, not through the canvas, so changed stays empty until a
    // test draws.
    Surface() { image.fill(untouched); }

    QRect extentOf(QRgb c) const { return testsupport::extentOf(image, c); }
    int count(QRgb c) const { return testsupport::countColour(image, image.rect(), c); }
};

} // namespace

class CanvasTest : public QObject {
    Q_OBJECT

private slots:
    void rectangleOutlineAndInside();
    void fillRectExcludesRightAndBottom();
    void clippedToTheBitmap();
    void textOutOpaqueBackground();
    void drawLeavesTransparentColourUntouched();
    void imageBitmapFollowsSizeAndKeepsContent();
    void transparentImageShowsThrough();
};

void CanvasTest::rectangleOutlineAndInside() {
    Surface s;
    s.canvas.Pen.Color = clRed;
    s.canvas.Brush.Color = clMoneyGreen;
    // Right and bottom are exclusive. (1,15)-(24,35) gives a 23 by 20 outline, so red is two rows
    // of 23 plus two columns of 20 - 2 = 18, and the inside is 21 by 18.
    s.canvas.Rectangle(1, 15, 24, 35);
    // Outline on the border of (1,15)-(23,34), the inside filled.
    QCOMPARE(s.extentOf(clRed), QRect(QPoint(1, 15), QPoint(23, 34)));
    QCOMPARE(s.extentOf(clMoneyGreen), QRect(QPoint(2, 16), QPoint(22, 33)));
    QCOMPARE(s.count(clMoneyGreen), 21 * 18);
    QCOMPARE(s.count(clRed), 2 * 23 + 2 * 18);
    // The reported area is the outline's box, ending at 23 and 34 rather than at the 24 and 35
    // passed in.
    QCOMPARE(s.changed, QRect(QPoint(1, 15), QPoint(23, 34)));
}

void CanvasTest::fillRectExcludesRightAndBottom() {
    Surface s;
    s.canvas.Brush.Color = clMoneyGreen;
    s.canvas.FillRect(3, 4, 10, 8);
    QCOMPARE(s.extentOf(clMoneyGreen), QRect(QPoint(3, 4), QPoint(9, 7)));
    QCOMPARE(s.count(clMoneyGreen), 7 * 4);
    s.canvas.FillRect(5, 5, 5, 9); // empty: nothing
    QCOMPARE(s.count(clMoneyGreen), 7 * 4);
}

void CanvasTest::clippedToTheBitmap() {
    Surface s;
    s.canvas.Brush.Color = clMoneyGreen;
    // Corners far off both sides are clipped, so exactly the 1600 pixels of the bitmap turn green.
    s.canvas.FillRect(-5, -5, 1000, 1000);
    QCOMPARE(s.count(clMoneyGreen), 40 * 40);
    s.canvas.Pen.Color = clRed;
    s.canvas.Rectangle(30, 20, 60, 60); // only its top-left corner lies on the bitmap
    // Only the top and left edges reach the bitmap, and each runs to the last column or row, 39.
    QCOMPARE(s.extentOf(clRed), QRect(QPoint(30, 20), QPoint(39, 39)));
}

void CanvasTest::textOutOpaqueBackground() {
    Surface s;
    s.canvas.Brush.Color = clMoneyGreen;
    s.canvas.Font.Color = clBlack;
    s.canvas.TextOut(8, 5, QStringLiteral("W"));
    // Background and glyph together mark the text's cell, whose top-left corner must be the point
    // given to TextOut.
    const QRect background = s.extentOf(clMoneyGreen) | s.extentOf(clBlack);
    QCOMPARE(background.topLeft(), QPoint(8, 5));
    // Courier New at 8 points: one cell of a monospaced face, 11 pixels high.
    QVERIFY2(background.width() >= 6 && background.width() <= 8, "glyph box width");
    QVERIFY2(background.height() >= 11 && background.height() <= 14, "glyph box height");
    QVERIFY(s.count(clBlack) > 5);
    // Nothing but background and glyph: no anti-aliased greys.
    QCOMPARE(s.count(clMoneyGreen) + s.count(clBlack), background.width() * background.height());
    QCOMPARE(s.count(untouched), 40 * 40 - background.width() * background.height());
}

void CanvasTest::drawLeavesTransparentColourUntouched() {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(clWhite);
    picture.setPixel(1, 0, clBlack);
    picture.setPixel(2, 1, clRed);
    // The bottom-left pixel (0, 1) is white: white is see-through.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.bmp"));
    QVERIFY(picture.save(file, "BMP"));
    TBitmap bitmap;
    // A false result from LoadFromFile is what this test takes as a successful load.
    QVERIFY(!bitmap.LoadFromFile(file));
    QCOMPARE(bitmap.TransparentColor(), clWhite);

    Surface s;
    // Column 0 of the picture lands on x 38 and column 1 on x 39. Column 2 would be x 40, past the
    // edge, and is dropped.
    s.canvas.Draw(38, 5, bitmap); // opaque, cut at the right edge
    QCOMPARE(s.image.pixel(38, 5), clWhite);
    QCOMPARE(s.image.pixel(39, 5), clBlack);
    bitmap.Transparent = true;
    Surface t;
    t.canvas.Draw(10, 10, bitmap);
    // With Transparent set, only the black and the red pixel are drawn, so just 2 of the 1600
    // change.
    QCOMPARE(t.count(untouched), 40 * 40 - 2);
    QCOMPARE(t.image.pixel(11, 10), clBlack);
    QCOMPARE(t.image.pixel(12, 11), clRed);
}

void CanvasTest::imageBitmapFollowsSizeAndKeepsContent() {
    TImage image;
    // A fresh picture is white. After growing to 30 by 12, the green 5 by 5 corner is kept and the
    // new area is white.
    image.resize(20, 10);
    QCOMPARE(image.Picture().size(), QSize(20, 10));
    QCOMPARE(image.Picture().pixel(19, 9), clWhite);
    image.Canvas().Brush.Color = clMoneyGreen;
    image.Canvas().FillRect(0, 0, 5, 5);
    image.resize(30, 12);
    QCOMPARE(image.Picture().size(), QSize(30, 12));
    QCOMPARE(image.Picture().pixel(4, 4), clMoneyGreen);
    QCOMPARE(image.Picture().pixel(29, 11), clWhite);
}

void CanvasTest::transparentImageShowsThrough() {
    QWidget parent;
    parent.resize(20, 10);
    parent.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor::fromRgb(clMoneyGreen));
    parent.setPalette(palette);
    auto *image = new TImage(&parent);
    image->setGeometry(0, 0, 20, 10);
    image->setTransparent(true);
    image->Canvas().Brush.Color = clRed;
    image->Canvas().FillRect(0, 0, 5, 5); // the bottom-left pixel stays white
    const QImage shown = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grab composes the image over its parent: red where it drew, and the parent's green where
    // its white pixels are see-through.
    QCOMPARE(shown.pixel(2, 2), clRed);
    QCOMPARE(shown.pixel(10, 8), clMoneyGreen);
    image->setTransparent(false);
    QCOMPARE(parent.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(10, 8), clWhite);
}

QTEST_MAIN(CanvasTest)
#include "tst_canvas.moc"
