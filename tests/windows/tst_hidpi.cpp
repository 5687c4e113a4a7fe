// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A drawn strip and the About box's icon as they reach the device pixels of a scaled screen.
// ctest runs this file at several QT_SCALE_FACTOR values; the checks hold at each.

#include "about.h"
#include "algorithm.h"
#include "canvas.h"
#include "image.h"

#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QSet>
#include <QTest>

namespace {

// (start, width) of each run of the colour along row y.
QList<QPair<int, int>> runs(const QImage &image, int y, QRgb colour) {
    QList<QPair<int, int>> found;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool on = x < image.width() && image.pixel(x, y) == colour;
        if (on && start < 0) {
            start = x;
        } else if (!on && start >= 0) {
            found.append({start, x - start});
            start = -1;
        }
    }
    return found;
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qInfo() << "scale" << QGuiApplication::primaryScreen()->devicePixelRatio() << "strips at"
                << stripScale(QGuiApplication::primaryScreen()->devicePixelRatio());
    }
    void wholeFactors_data();
    void wholeFactors();
    void cellsAlike();
    void windowStripsAtTheScreensScale();
    void cutWhereTheWindowCuts();
    void iconInItsOwnColours();
};

void HiDpiTest::wholeFactors_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("scale");
    QTest::newRow("1") << 1.0 << 1;
    QTest::newRow("1.25") << 1.25 << 1;
    QTest::newRow("1.5") << 1.5 << 1;
    QTest::newRow("1.75") << 1.75 << 1;
    QTest::newRow("2") << 2.0 << 2;
    QTest::newRow("2 less a rounding error") << 1.9999999 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3") << 3.0 << 3;
    QTest::newRow("below 1") << 0.75 << 1;
}

void HiDpiTest::wholeFactors() {
    QFETCH(qreal, ratio);
    QFETCH(int, scale);
    QCOMPARE(stripScale(ratio), scale);
}

// Ten cells on a strip, as the device shows them: one pitch, one outline thickness.
void HiDpiTest::cellsAlike() {
    TImage strip;
    strip.resize(220, 40);
    strip.setTransparent(true);
    TCanvas &canvas = strip.Canvas();
    canvas.Brush.Color = clBtnFace();
    canvas.FillRect(0, 0, 220, 40);
    for (int i = 0; i < 10; ++i) {
        canvas.Brush.Color = clMoneyGreen;
        canvas.Pen.Color = clRed;
        canvas.Rectangle(19 * i + 1, 15, 19 * i + 24, 35);
    }
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    const QImage device = strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int k = stripScale(strip.devicePixelRatioF());
    const auto outlines = runs(device, 25 * k, qRgb(255, 0, 0));
    QCOMPARE(outlines.size(), 11); // ten left outlines and the last cell's right one
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(outlines[i].second, k);
        QCOMPARE(outlines[i + 1].first - outlines[i].first, i < 9 ? 19 * k : 22 * k);
    }
    // The top outline, down a column inside each cell.
    for (int i = 0; i < 10; ++i) {
        const int x = outlines[i].first + 9 * k;
        QCOMPARE(device.pixel(x, 15 * k - 1) == qRgb(255, 0, 0), false);
        for (int r = 0; r < k; ++r) {
            QCOMPARE(device.pixel(x, 15 * k + r), qRgb(255, 0, 0));
        }
        QCOMPARE(device.pixel(x, 16 * k), qRgb(0xC0, 0xDC, 0xC0));
    }
}

// The main window's cells as the device shows them: at a scale between whole numbers drawn at
// the device's resolution, each length rounded once, so that the strip is as wide as the scale
// says to within half a device pixel a cell, and every cell has the same pitch and outline; at
// a whole scale every pixel a square of device pixels.
void HiDpiTest::windowStripsAtTheScreensScale() {
    TForm1 form;
    form.ClearAllStrips();
    form.DrawCellStrip(StripLine::Search, "abcabcabca");
    const qreal ratio = form.devicePixelRatioF();
    const QImage device = form.subs->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto outlines = runs(device, int(25 * ratio), qRgb(255, 0, 0));
    QCOMPARE(outlines.size(), 11); // ten left outlines and the last cell's right one
    const int pitch = outlines[1].first - outlines[0].first;
    const int thickness = outlines[0].second;
    QVERIFY2(std::abs(pitch - 19 * ratio) <= 0.5, qPrintable(QString::number(pitch)));
    QVERIFY2(std::abs(thickness - ratio) <= 0.5 || (ratio < 1.5 && thickness == 1),
             qPrintable(QString::number(thickness)));
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(outlines[i].second, thickness);
        if (i < 9) {
            QCOMPARE(outlines[i + 1].first - outlines[i].first, pitch);
        }
    }
    const int width = outlines[10].first + thickness - outlines[0].first;
    QVERIFY2(std::abs(width - ratio * (19 * 9 + 23)) <= 0.5 * 10 + 0.5,
             qPrintable(QString::number(width)));
    // Inside the top and bottom outlines, the cells of one character are alike, pixel for
    // pixel, in green and black only.
    const int column = outlines[0].first + thickness;
    int top = 0;
    while (top < device.height() && device.pixel(column, top) != qRgb(255, 0, 0)) {
        ++top;
    }
    int bottom = top;
    while (bottom < device.height() && device.pixel(column, bottom) == qRgb(255, 0, 0)) {
        ++bottom;
    }
    QCOMPARE(bottom - top, thickness);
    while (bottom < device.height() && device.pixel(column, bottom) != qRgb(255, 0, 0)) {
        ++bottom;
    }
    QList<QImage> cells;
    for (int i = 0; i < 9; ++i) {
        cells.append(device.copy(outlines[i].first + thickness, top + thickness, pitch - thickness,
                                 bottom - top - thickness));
        for (int y = 0; y < cells[i].height(); ++y) {
            for (int x = 0; x < cells[i].width(); ++x) {
                const QRgb c = cells[i].pixel(x, y);
                QVERIFY(c == qRgb(0xC0, 0xDC, 0xC0) || c == qRgb(0, 0, 0));
            }
        }
    }
    for (int i = 3; i < 9; ++i) {
        QCOMPARE(cells[i], cells[i - 3]);
    }
}

// A strip wider than the window shows only the columns that the window shows at a whole
// scale, even where it takes less room on the device than its widget.
void HiDpiTest::cutWhereTheWindowCuts() {
    QWidget window;
    window.setFixedSize(100, 40);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::blue);
    window.setPalette(palette);
    TImage strip(&window);
    strip.setGeometry(0, 0, 220, 40);
    strip.Canvas().Brush.Color = clRed;
    strip.Canvas().FillRect(0, 0, 220, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage device = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int k = stripScale(window.devicePixelRatioF());
    const auto red = runs(device, 20 * k, qRgb(255, 0, 0));
    QCOMPARE(red.size(), 1);
    QCOMPARE(red[0], qMakePair(0, 100 * k));
    for (int x = 100 * k; x < device.width(); ++x) {
        QCOMPARE(device.pixel(x, 20 * k), qRgb(0, 0, 255));
    }
}

// The icon enlarged without smoothing: no colour that the icon itself does not have.
void HiDpiTest::iconInItsOwnColours() {
    TForm4 about(nullptr);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QImage own =
        QImage(QStringLiteral(":/bm-visualizer.png")).convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            if (qAlpha(own.pixel(x, y)) == 255) {
                colours.insert(own.pixel(x, y));
            }
        }
    }
    const QImage shown = about.image1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    colours.insert(shown.pixel(0, 0)); // the box behind the icon's transparent part
    QSet<QRgb> foreign;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (!colours.contains(shown.pixel(x, y))) {
                foreign.insert(shown.pixel(x, y));
            }
        }
    }
    QVERIFY2(foreign.isEmpty(), qPrintable(QStringLiteral("%1 colours not in the icon, in %2 x %3")
                                               .arg(foreign.size())
                                               .arg(shown.width())
                                               .arg(shown.height())));
    about.close();
}

QTEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
