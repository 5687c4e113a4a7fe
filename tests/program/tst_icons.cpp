// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks the icon theme's copies of the rabbit against the 32 x 32 icon they are drawn from:
// each PNG size is that icon scaled without smoothing, and the SVG paints exactly its pixels.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>

namespace {

QString dataPath(const QString &name) {
    return QStringLiteral(BM_DATA_DIR "/") + name;
}

QString themePath(int size) {
    return dataPath(QStringLiteral("icons/hicolor/%1x%1/apps/bm-visualizer.png").arg(size));
}

QImage argb(const QString &path) {
    return QImage(path, "PNG").convertToFormat(QImage::Format_ARGB32);
}

// The pixel, with every fully transparent colour the same.
QRgb normalised(QRgb px) {
    return qAlpha(px) == 0 ? 0 : px;
}

// The source pixels a target pixel's centre lies on, along one axis: one, or two when the
// centre falls on their shared edge.
QList<int> sourcesUnder(int i, int target, int source) {
    const int twice = (2 * i + 1) * source; // the centre, in units of 1 / (2 * target)
    const int first = twice / (2 * target);
    if (twice % (2 * target) == 0 && first > 0) {
        return {first - 1, first};
    }
    return {first};
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void themeSize_data();
    void themeSize();
    void scalable();

private:
    QImage icon;
};

void IconsTest::initTestCase() {
    icon = argb(dataPath(QStringLiteral("bm-visualizer.png")));
    QCOMPARE(icon.size(), QSize(32, 32));
}

void IconsTest::themeSize_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 48, 64, 128, 256}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 x %1").arg(size))) << size;
    }
}

// Every pixel has the colour of a pixel of the 32 x 32 icon under its centre: no smoothing,
// no shift, no colour the icon does not have.
void IconsTest::themeSize() {
    QFETCH(int, size);
    const QImage image = argb(themePath(size));
    QVERIFY2(!image.isNull(), qPrintable(themePath(size)));
    QCOMPARE(image.size(), QSize(size, size));

    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            bool found = false;
            for (int sy : sourcesUnder(y, size, 32)) {
                for (int sx : sourcesUnder(x, size, 32)) {
                    found =
                        found || normalised(image.pixel(x, y)) == normalised(icon.pixel(sx, sy));
                }
            }
            QVERIFY2(found, qPrintable(QStringLiteral("pixel %1,%2 is #%3")
                                           .arg(x)
                                           .arg(y)
                                           .arg(image.pixel(x, y), 8, 16, QLatin1Char('0'))));
        }
    }
}

// The SVG is made of one-pixel-high rectangles on a 32 x 32 grid; painted, they give the
// icon's opaque pixels and leave its transparent ones clear.
void IconsTest::scalable() {
    QFile file(dataPath(QStringLiteral("icons/hicolor/scalable/apps/bm-visualizer.svg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QImage painted(32, 32, QImage::Format_ARGB32);
    painted.fill(0);
    int rects = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            QCOMPARE(attributes.value(QLatin1String("viewBox")).toString(),
                     QStringLiteral("0 0 32 32"));
            continue;
        }
        QCOMPARE(xml.name().toString(), QStringLiteral("rect"));
        const int x = attributes.value(QLatin1String("x")).toInt();
        const int y = attributes.value(QLatin1String("y")).toInt();
        const int w = attributes.value(QLatin1String("width")).toInt();
        QCOMPARE(attributes.value(QLatin1String("height")).toInt(), 1);
        const QColor fill(attributes.value(QLatin1String("fill")).toString());
        QVERIFY(fill.isValid());
        QVERIFY(x >= 0 && y >= 0 && w >= 1 && x + w <= 32 && y < 32);
        for (int i = x; i < x + w; ++i) {
            QVERIFY2(painted.pixel(i, y) == 0,
                     qPrintable(QStringLiteral("pixel %1,%2 painted twice").arg(i).arg(y)));
            painted.setPixel(i, y, fill.rgba());
        }
        ++rects;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(rects > 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            QVERIFY2(normalised(painted.pixel(x, y)) == normalised(icon.pixel(x, y)),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

QTEST_GUILESS_MAIN(IconsTest)
#include "tst_icons.moc"
