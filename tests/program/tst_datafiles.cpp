// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks the files shipped beside the program: the arrow picture, the application icon and
// the phrase file, for the faults that would show in the running program.

#include "cp1251.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>

#include <string_view>

namespace {

QString dataPath(const char *name) {
    return QStringLiteral(BM_DATA_DIR "/") + QLatin1String(name);
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

quint32 littleEndian(const QByteArray &bytes, int offset, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<quint8>(bytes.at(offset + i));
    }
    return value;
}

const QByteArray catBytes("\xea\xee\xf8\xea\xe0"); // "кошка" in Windows-1251

} // namespace

class DatafilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void fileHeader_data();
    void fileHeader();
    void arrowLayout();
    void arrowPicture();

    void iconPicture();
    void iconColours_data();
    void iconColours();

    void phraseLine_data();
    void phraseLine();
    void phrasesWithSearchLine();

private:
    QByteArray bmp;
    QByteArray png;
    QList<QByteArray> phrases; // the first five lines, carriage returns dropped
};

void DatafilesTest::initTestCase() {
    bmp = readAll(dataPath("arr.bmp"));
    png = readAll(dataPath("bm-visualizer.png"));
    QVERIFY2(bmp.size() > 62, "arr.bmp is missing or shorter than its headers");
    QVERIFY2(png.size() > 33, "bm-visualizer.png is missing or shorter than its header");

    const QByteArray text = readAll(dataPath("phrases.txt"));
    QVERIFY2(!text.isEmpty(), "phrases.txt is missing or empty");
    for (QByteArray line : text.split('\n')) {
        if (phrases.size() == 5) {
            break;
        }
        phrases.append(line.replace('\r', QByteArray()));
    }
}

// Fixed fields of the two picture headers, as bytes at an offset of the file.
void DatafilesTest::fileHeader_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    const QString arrow = QStringLiteral("arr.bmp");
    QTest::newRow("arrow: file type") << arrow << 0 << QByteArray("BM");
    QTest::newRow("arrow: info header of 40 bytes") << arrow << 14 << QByteArray("\x28\0\0\0", 4);
    QTest::newRow("arrow: 15 rows, bottom-up") << arrow << 22 << QByteArray("\x0f\0\0\0", 4);
    QTest::newRow("arrow: one plane, 1 bit per pixel") << arrow << 26 << QByteArray("\1\0\1\0", 4);
    QTest::newRow("arrow: uncompressed") << arrow << 30 << QByteArray("\0\0\0\0", 4);

    const QString icon = QStringLiteral("bm-visualizer.png");
    QTest::newRow("icon: signature") << icon << 0 << QByteArray("\x89PNG\r\n\x1a\n");
    QTest::newRow("icon: header chunk first") << icon << 12 << QByteArray("IHDR");
    QTest::newRow("icon: 32 x 32") << icon << 16 << QByteArray("\0\0\0\x20\0\0\0\x20", 8);
    QTest::newRow("icon: 4 bits per pixel, indexed") << icon << 24 << QByteArray("\4\3");
}

void DatafilesTest::fileHeader() {
    QFETCH(QString, file);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);

    const QByteArray &content = file.endsWith(QLatin1String(".bmp")) ? bmp : png;
    QCOMPARE(content.mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

// The sizes the bitmap file states must agree with the file itself, or loaders disagree.
void DatafilesTest::arrowLayout() {
    QCOMPARE(littleEndian(bmp, 2, 4), quint32(bmp.size()));

    const quint32 width = littleEndian(bmp, 18, 4);
    QVERIFY(width >= 1);
    QVERIFY2(width <= 17, "arrows 19 pixels apart would touch");

    const quint32 pixelsAt = littleEndian(bmp, 10, 4);
    const quint32 stride = (width + 31) / 32 * 4;
    QVERIFY(pixelsAt >= 14 + 40 + 2 * 4); // both colour-table entries lie before the pixels
    QCOMPARE(quint32(bmp.size()), pixelsAt + stride * 15);

    // The colour table holds black and white, in either order.
    const QByteArray entries = bmp.mid(14 + 40, 8);
    QVERIFY2(entries == QByteArray("\0\0\0\0\xff\xff\xff\0", 8) ||
                 entries == QByteArray("\xff\xff\xff\0\0\0\0\0", 8),
             entries.toHex(' ').constData());
}

void DatafilesTest::arrowPicture() {
    const QImage image(dataPath("arr.bmp"), "BMP");
    QVERIFY(!image.isNull());
    QCOMPARE(image.height(), 15);
    QVERIFY(image.width() <= 17);

    const int w = image.width();
    const int bottom = image.height() - 1;
    // The program draws the picture with its bottom-left colour see-through.
    QCOMPARE(QColor(image.pixel(0, bottom)), QColor(Qt::white));

    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb px = image.pixel(x, y);
            QVERIFY2(
                px == qRgb(0, 0, 0) || px == qRgb(255, 255, 255),
                qPrintable(QStringLiteral("pixel %1,%2 is neither black nor white").arg(x).arg(y)));
            black += px == qRgb(0, 0, 0);
        }
    }
    QVERIFY2(black > 0, "the arrow is not drawn");

    // The tip: the bottom row is black only in its middle (one column, or two for an even
    // width), so the arrow points down at the character centred under it.
    QList<int> tip;
    for (int x = 0; x < w; ++x) {
        if (image.pixel(x, bottom) == qRgb(0, 0, 0)) {
            tip.append(x);
        }
    }
    QVERIFY2(!tip.isEmpty(), "the bottom row has no tip");
    for (int x : tip) {
        QVERIFY2(qAbs(2 * x - (w - 1)) <= 1,
                 qPrintable(QStringLiteral("bottom row black at x %1 of width %2").arg(x).arg(w)));
    }
}

void DatafilesTest::iconPicture() {
    const QImage loaded(dataPath("bm-visualizer.png"), "PNG");
    QVERIFY(!loaded.isNull());
    QCOMPARE(loaded.size(), QSize(32, 32));
    QVERIFY(loaded.colorCount() >= 1);
    QVERIFY(loaded.colorCount() <= 16);

    const QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
    const QList<QPoint> corners{{0, 0}, {31, 0}, {0, 31}, {31, 31}};
    for (const QPoint &corner : corners) {
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    }

    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb px = image.pixel(x, y);
            QVERIFY2(qAlpha(px) == 0 || qAlpha(px) == 255,
                     qPrintable(QStringLiteral("pixel %1,%2 is half transparent").arg(x).arg(y)));
            colours.insert(px);
        }
    }
    QVERIFY(colours.size() <= 16);
}

// The colours the head is drawn in, each as an opaque range of red, green and blue.
void DatafilesTest::iconColours_data() {
    QTest::addColumn<QColor>("low");
    QTest::addColumn<QColor>("high");

    QTest::newRow("white fur") << QColor(240, 240, 240) << QColor(255, 255, 255);
    QTest::newRow("black outline") << QColor(0, 0, 0) << QColor(15, 15, 15);
    QTest::newRow("red eyes") << QColor(180, 0, 0) << QColor(255, 60, 60);
}

void DatafilesTest::iconColours() {
    QFETCH(QColor, low);
    QFETCH(QColor, high);

    const QImage image =
        QImage(dataPath("bm-visualizer.png"), "PNG").convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            count += qAlpha(px) == 255 && qRed(px) >= low.red() && qRed(px) <= high.red() &&
                     qGreen(px) >= low.green() && qGreen(px) <= high.green() &&
                     qBlue(px) >= low.blue() && qBlue(px) <= high.blue();
        }
    }
    QVERIFY2(count > 0, "no opaque pixel of this colour");
}

void DatafilesTest::phraseLine_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < 5; ++i) {
        QTest::newRow(qPrintable(QStringLiteral("line %1").arg(i + 1))) << i;
    }
}

// Each line the dialog may offer is accepted as an input line and shows as the same text.
void DatafilesTest::phraseLine() {
    QFETCH(int, index);
    QVERIFY2(index < phrases.size(), "phrases.txt has fewer than five lines");

    const QByteArray &line = phrases.at(index);
    const QString text = cp1251::decode(std::string_view(line.constData(), line.size()));
    QVERIFY2(!line.isEmpty(), "an empty line is refused at Accept");
    QVERIFY2(line.size() <= 55, qPrintable(text));
    for (char c : line) {
        QVERIFY2(static_cast<quint8>(c) >= 0x20, qPrintable(text));
    }

    const cp1251::Encoded back = cp1251::encode(text);
    QVERIFY(back.ok());
    QCOMPARE(QByteArray::fromStdString(back.bytes), line);
}

// With the default search line some phrases end in "found" and some in "not found".
void DatafilesTest::phrasesWithSearchLine() {
    QCOMPARE(phrases.size(), 5);
    int with = 0;
    for (const QByteArray &line : phrases) {
        with += line.contains(catBytes);
    }
    QCOMPARE(with, 3);
    QCOMPARE(phrases.size() - with, 2);
}

QTEST_GUILESS_MAIN(DatafilesTest)
#include "tst_datafiles.moc"
