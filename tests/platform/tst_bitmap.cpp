// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bitmap.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Writes the low byte first, as BMP fields are little-endian. Requires at + 1 to lie inside bytes.
void putU16(QByteArray &bytes, qsizetype at, quint32 value) {
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char(value >> 8 & 0xff);
}

// Low half first, so 0x11223344 lands as the bytes 44 33 22 11.
void putU32(QByteArray &bytes, qsizetype at, quint32 value) {
    putU16(bytes, at, value & 0xffff);
    putU16(bytes, at + 2, value >> 16);
}

// Grows the array by two zero bytes, then overwrites them in place.
void appendU16(QByteArray &bytes, quint32 value) {
    bytes.append(2, '\0');
    putU16(bytes, bytes.size() - 2, value);
}

void appendU32(QByteArray &bytes, quint32 value) {
    bytes.append(4, '\0');
    putU32(bytes, bytes.size() - 4, value);
}

// Offsets of BITMAPINFOHEADER fields in a file.
constexpr qsizetype widthAt = 18;
constexpr qsizetype heightAt = 22;
constexpr qsizetype planesAt = 26;
constexpr qsizetype bppAt = 28;
constexpr qsizetype compressionAt = 30;
constexpr qsizetype coloursUsedAt = 46;

// The bytes of a Windows bitmap file, built field by field.
struct Bmp {
    int width = 1;
    int height = 1; // negative: rows stored top to bottom
    int bpp = 24;
    // 12 selects the short core header with 16-bit sizes. Any other value writes the 40 base
    // bytes, then the masks when needed, then zero padding up to this size.
    int headerSize = 40;
    // BMP compression codes as used here: 0 plain, 1 for 8-bit run-length, 2 for 4-bit run-length,
    // 3 for bit fields.
    quint32 compression = 0;
    QList<QRgb> palette;  // fewer entries than 1 << bpp are written with biClrUsed set
    QList<quint32> masks; // red, green, blue for BI_BITFIELDS
    // Top row first: colour indices, or for 16 bits and more the raw little-endian value
    // (0xRRGGBB for 24 and 32 bits).
    QList<quint32> pixels;
    QByteArray encoded; // pixel data written as it is (run-length pictures)
    int gap = 0;        // bytes between the colour table and the pixels

    // Builds the header and colour table, then the gap, then the pixel data. The 14-byte file
    // header is made last because its size and offset fields depend on the other parts.
    QByteArray bytes() const {
        QByteArray info;
        // A core header stores width and height in 16 bits, so only their low 16 bits are kept.
        // Its table entries are three bytes each.
        const bool core = headerSize == 12;
        if (core) {
            appendU32(info, 12);
            appendU16(info, quint32(width));
            appendU16(info, quint32(height));
            appendU16(info, 1);
            appendU16(info, quint32(bpp));
        } else {
            appendU32(info, quint32(headerSize));
            appendU32(info, quint32(width));
            appendU32(info, quint32(height));
            appendU16(info, 1);
            appendU16(info, quint32(bpp));
            appendU32(info, compression);
            appendU32(info, 0);
            appendU32(info, 2835);
            appendU32(info, 2835);
            // For example, a two-entry table at 8 bits writes 2 here. A full 256-entry table, or
            // any depth above 8 bits, writes 0.
            const bool shortTable = bpp <= 8 && palette.size() < (1 << bpp);
            appendU32(info, shortTable ? quint32(palette.size()) : 0);
            appendU32(info, 0);
            // Masks follow the 40 base bytes. With a larger header they lie inside it; with a
            // 40-byte header and bit fields they come right after it. Masks not given are written
            // as zero.
            if (headerSize > 40 || compression == 3) {
                for (int i = 0; i < 3; ++i) {
                    appendU32(info, i < masks.size() ? masks[i] : 0);
                }
            }
            // With a 40-byte header plus masks, info is already 52 bytes, so nothing is added. The
            // pixel offset below then counts the masks.
            if (info.size() < headerSize) {
                info.append(headerSize - info.size(), '\0');
            }
        }
        // Entries are stored blue, green, red, with a zero fourth byte except after a core header.
        for (const QRgb c : palette) {
            info.append(char(qBlue(c)));
            info.append(char(qGreen(c)));
            info.append(char(qRed(c)));
            if (!core) {
                info.append('\0');
            }
        }
        // The pixel offset below counts these bytes, so a reader has to seek to it rather than
        // read straight on.
        info.append(gap, '\0');

        // Run-length data is used verbatim; only when none is given are plain rows built from
        // pixels.
        QByteArray data = encoded;
        if (data.isEmpty()) {
            const int rows = height < 0 ? -height : height;
            // Rows are padded to four bytes. For example, 3 pixels at 24 bits give (72 + 31) / 32
            // * 4 = 12 bytes: 9 of data and 3 of padding.
            const int rowBytes = (width * bpp + 31) / 32 * 4;
            for (int r = 0; r < rows; ++r) {
                // Rows are written bottom row first unless the height is negative.
                const int y = height < 0 ? r : rows - 1 - r;
                QByteArray row(rowBytes, '\0');
                for (int x = 0; x < width; ++x) {
                    // value() yields 0 past the end of the list, so an empty pixel list gives a
                    // picture of index 0 (or black) at any size.
                    const quint32 v = pixels.value(y * width + x);
                    if (bpp < 8) {
                        // The leftmost pixel takes the high bits. At 4 bits, x = 0 shifts by 4 and
                        // x = 1 by 0; at 1 bit, x = 0 shifts by 7.
                        const int bit = x * bpp;
                        row[bit / 8] = char(row[bit / 8] | v << (8 - bpp - bit % 8));
                    } else {
                        // Low byte first, so 0x112233 at 24 bits is stored as 33 22 11: blue,
                        // green, red.
                        for (int b = 0; b < bpp / 8; ++b) {
                            row[x * bpp / 8 + b] = char(v >> (8 * b) & 0xff);
                        }
                    }
                }
                data += row;
            }
        }

        QByteArray file("BM");
        // The whole file size: 14 bytes of file header plus header, table, gap and pixels.
        appendU32(file, quint32(14 + info.size() + data.size()));
        appendU32(file, 0);
        // The pixel offset: 14 plus the header, table and gap.
        appendU32(file, quint32(14 + info.size()));
        return file + info + data;
    }
};

// Turns a row-major list, top row first, into an RGB32 image, the format the loader is expected to
// give.
QImage expectedImage(int width, int height, const QList<QRgb> &colours) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, colours[y * width + x]);
        }
    }
    return image;
}

// Maps indices through the palette. Every index must be inside it.
QList<QRgb> coloursOf(const QList<quint32> &indices, const QList<QRgb> &palette) {
    QList<QRgb> colours;
    for (const quint32 i : indices) {
        colours.append(palette[i]);
    }
    return colours;
}

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);

// A 9 x 15 arrow pointing down, 1 for black.
QList<quint32> arrowPixels() {
    // The bottom-left character is '.', so that pixel has index 0.
    const char *rows[15] = {
        "....#....", "....#....", "....#....", "....#....", "....#....",
        "....#....", "....#....", "....#....", "#...#...#", ".#..#..#.",
        "..#.#.#..", "...###...", "....#....", ".........", ".........",
    };
    QList<quint32> pixels;
    for (const char *row : rows) {
        for (int x = 0; x < 9; ++x) {
            pixels.append(row[x] == '#' ? 1 : 0);
        }
    }
    return pixels;
}

// A 2 x 2 picture at 24 bits, 70 bytes in all: 14 + 40 + two rows of 6 pixel bytes padded to 8.
Bmp validBitmap() {
    Bmp b;
    b.width = 2;
    b.height = 2;
    b.pixels = {0x112233, 0x445566, 0x778899, 0xaabbcc};
    return b;
}

// An 8-bit run-length picture that ends at once: all its pixels in colour 0, from a few bytes
// whatever its size.
QByteArray runLength(int width, int height) {
    Bmp b;
    b.width = width;
    b.height = height;
    b.bpp = 8;
    b.compression = 1;
    b.palette.fill(white, 256);
    b.encoded = QByteArray::fromHex("0001");
    return b.bytes();
}

} // namespace

class BitmapTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsArrow_data();
    void loadsArrow();
    void decodes_data();
    void decodes();
    void loadsLargestPicture();
    void loadsPicturesOfAnyShape_data();
    void loadsPicturesOfAnyShape();
    void followsTheReadersAllocationLimit_data();
    void followsTheReadersAllocationLimit();
    void refuses_data();
    void refuses();
    void refusesUnreadableFile();
    void survivesHostileRunLengthData();

private:
    void write(const QString &name, const QByteArray &bytes);

    // Created in init and dropped in cleanup, so each test function gets an empty directory of its
    // own.
    std::unique_ptr<QTemporaryDir> dir;
    QString startDir;
};

void BitmapTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    startDir = QDir::currentPath();
    // Names are given relative to the working directory, as the program gives "arr.bmp".
    QVERIFY(QDir::setCurrent(dir->path()));
}

// The working directory is restored before the directory is removed. Otherwise the next init would
// record a removed directory as startDir.
void BitmapTest::cleanup() {
    QDir::setCurrent(startDir);
    dir.reset();
}

// The name is relative to the working directory, which init sets to the temporary directory.
void BitmapTest::write(const QString &name, const QByteArray &bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void BitmapTest::loadsArrow_data() {
    QTest::addColumn<QList<QRgb>>("palette");

    QTest::newRow("white, black") << QList<QRgb>{white, black};
    // Swapping the two entries shows that colours come from the table, not from a fixed reading of
    // 0 and 1.
    QTest::newRow("black, white") << QList<QRgb>{black, white};
    QTest::newRow("red, green") << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 128, 0)};
}

void BitmapTest::loadsArrow() {
    QFETCH(QList<QRgb>, palette);

    Bmp b;
    b.width = 9;
    b.height = 15;
    b.bpp = 1;
    b.palette = palette;
    b.pixels = arrowPixels();
    write("arr.bmp", b.bytes());

    TBitmap bitmap;
    // A TBitmap starts empty, before anything is loaded.
    QVERIFY(bitmap.Empty());
    const std::optional<Failure> failure = bitmap.LoadFromFile("arr.bmp");
    // An empty optional means success. On failure its text is printed.
    QVERIFY2(!failure, failure ? qPrintable(failure->text) : "");
    QCOMPARE(bitmap.Width(), 9);
    QCOMPARE(bitmap.Height(), 15);
    QCOMPARE(bitmap.Image().format(), QImage::Format_RGB32);
    QCOMPARE(bitmap.Image(), expectedImage(9, 15, coloursOf(b.pixels, palette)));
    // The transparent colour is the bottom-left pixel, which is index 0 here.
    QCOMPARE(bitmap.TransparentColor(), palette[0]);
}

void BitmapTest::decodes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");

    const QList<QRgb> sixteen = {black,
                                 qRgb(128, 0, 0),
                                 qRgb(0, 128, 0),
                                 qRgb(128, 128, 0),
                                 qRgb(0, 0, 128),
                                 qRgb(128, 0, 128),
                                 qRgb(0, 128, 128),
                                 qRgb(192, 192, 192),
                                 qRgb(128, 128, 128),
                                 qRgb(255, 0, 0),
                                 qRgb(0, 255, 0),
                                 qRgb(255, 255, 0),
                                 qRgb(0, 0, 255),
                                 qRgb(255, 0, 255),
                                 qRgb(0, 255, 255),
                                 white};
    // The 256 entries differ in red, so an index read wrongly shows up as a wrong colour.
    QList<QRgb> grey;
    for (int i = 0; i < 256; ++i) {
        grey.append(qRgb(i, 255 - i, i / 2));
    }
    // Twelve indices fill 3 x 4, skipping 5 to 8.
    const QList<quint32> indices = {0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15};

    Bmp b4;
    b4.width = 3;
    b4.height = 4;
    b4.bpp = 4;
    b4.palette = sixteen;
    b4.pixels = indices;
    // Three pixels at 4 bits are 12 bits; the row is padded to 4 bytes, and its last nibble must
    // be ignored.
    QTest::newRow("4 bits, odd width")
        << b4.bytes() << expectedImage(3, 4, coloursOf(indices, sixteen));

    Bmp b8 = b4;
    b8.bpp = 8;
    b8.palette = grey;
    b8.pixels = {0, 255, 17, 128, 3, 200, 64, 65, 66, 1, 2, 254};
    QTest::newRow("8 bits") << b8.bytes() << expectedImage(3, 4, coloursOf(b8.pixels, grey));

    // Indices 2 and 255 lie past the two-entry table, which is written with biClrUsed 2.
    Bmp short8 = b8;
    short8.palette = {qRgb(1, 2, 3), qRgb(4, 5, 6)};
    short8.pixels = {0, 1, 2, 1, 0, 255};
    short8.height = 2;
    QTest::newRow("8 bits, short colour table: the rest is black")
        << short8.bytes()
        << expectedImage(
               3, 2, {qRgb(1, 2, 3), qRgb(4, 5, 6), black, qRgb(4, 5, 6), qRgb(1, 2, 3), black});

    Bmp b24;
    b24.width = 3;
    b24.height = 2;
    b24.pixels = {0xff0000, 0x00ff00, 0x0000ff, 0x123456, 0xffffff, 0x000000};
    const QList<QRgb> colours24 = {qRgb(255, 0, 0),  qRgb(0, 255, 0), qRgb(0, 0, 255),
                                   qRgb(18, 52, 86), white,           black};
    QTest::newRow("24 bits, padded rows") << b24.bytes() << expectedImage(3, 2, colours24);

    Bmp topDown = b24;
    topDown.height = -2;
    QTest::newRow("24 bits, top to bottom") << topDown.bytes() << expectedImage(3, 2, colours24);

    // At 32 bits each pixel takes four bytes, the high one zero.
    Bmp b32 = b24;
    b32.bpp = 32;
    QTest::newRow("32 bits") << b32.bytes() << expectedImage(3, 2, colours24);

    Bmp bf32 = b32;
    bf32.compression = 3;
    bf32.masks = {0xff0000, 0x00ff00, 0x0000ff};
    // With the 40-byte header the masks follow it, so the pixels start at 14 + 52.
    QTest::newRow("32 bits, bit fields") << bf32.bytes() << expectedImage(3, 2, colours24);

    Bmp bf32v3 = bf32;
    // Here the masks lie inside the header, followed by four zero bytes of padding.
    bf32v3.headerSize = 56;
    QTest::newRow("32 bits, bit fields, 56-byte header")
        << bf32v3.bytes() << expectedImage(3, 2, colours24);

    Bmp b16;
    b16.width = 4;
    b16.height = 1;
    b16.bpp = 16;
    // Without masks each channel is 5 bits. 0x7c00 >> 10 = 31, and 31 << 3 = 0xf8; 0x7fff sets all
    // three channels to 31.
    b16.pixels = {0x7c00, 0x03e0, 0x001f, 0x7fff};
    const QList<QRgb> colours16 = {qRgb(0xf8, 0, 0), qRgb(0, 0xf8, 0), qRgb(0, 0, 0xf8),
                                   qRgb(0xf8, 0xf8, 0xf8)};
    QTest::newRow("16 bits, 5-5-5") << b16.bytes() << expectedImage(4, 1, colours16);

    Bmp bf16 = b16;
    bf16.compression = 3;
    bf16.masks = {0xf800, 0x07e0, 0x001f};
    // Green has 6 bits here: 0x07e0 >> 5 = 63, and 63 << 2 = 0xfc. Red and blue keep 5 bits, which
    // gives 0xf8. The last pixel is 0, so black.
    bf16.pixels = {0xf800, 0x07e0, 0x001f, 0};
    QTest::newRow("16 bits, bit fields 5-6-5")
        << bf16.bytes()
        << expectedImage(4, 1, {qRgb(0xf8, 0, 0), qRgb(0, 0xfc, 0), qRgb(0, 0, 0xf8), black});

    // The colour table follows the whole header, however long it is.
    for (const int headerSize : {12, 52, 56, 108, 124}) {
        // 12 writes a core header with 3-byte table entries. The larger sizes write zero masks and
        // padding, with compression still 0.
        Bmp b = b8;
        b.headerSize = headerSize;
        QTest::addRow("8 bits, %d-byte header", headerSize)
            << b.bytes() << expectedImage(3, 4, coloursOf(b8.pixels, grey));
    }

    Bmp gap = b4;
    // Same picture as b4, with ten zero bytes that the pixel offset skips.
    gap.gap = 10;
    QTest::newRow("gap before the pixels")
        << gap.bytes() << expectedImage(3, 4, coloursOf(indices, sixteen));

    // The same 24-bit picture with text appended after the pixel data.
    QTest::newRow("bytes after the pixels")
        << QByteArray(b24.bytes() + "trailing") << expectedImage(3, 2, colours24);

    Bmp rle8;
    rle8.width = 4;
    rle8.height = 2;
    rle8.bpp = 8;
    rle8.compression = 1;
    rle8.palette = grey;
    // Bottom row: four of colour 1; top row: three given one by one, then one of colour 1.
    rle8.encoded = QByteArray::fromHex("0401"
                                       "0000"
                                       "0003020302"
                                       "00"
                                       "0101"
                                       "0001");
    QTest::newRow("8 bits, run-length")
        << rle8.bytes() << expectedImage(4, 2, coloursOf({2, 3, 2, 1, 1, 1, 1, 1}, grey));

    // Keeps the 4 x 2 size of rle8; only depth, compression, table and data change.
    Bmp rle4 = rle8;
    rle4.bpp = 4;
    rle4.compression = 2;
    rle4.palette = sixteen;
    // Bottom row: colours 1 and 2 alternating; top row: 3, 4, 5, 6 given one by one.
    rle4.encoded = QByteArray::fromHex("0412"
                                       "0000"
                                       "00043456"
                                       "0001");
    QTest::newRow("4 bits, run-length")
        << rle4.bytes() << expectedImage(4, 2, coloursOf({3, 4, 5, 6, 1, 2, 1, 2}, sixteen));
}

void BitmapTest::decodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);

    // The bytes are decoded in memory first, then loaded again from a file below.
    const std::optional<QImage> image = decodeWindowsBitmap(bytes);
    QVERIFY(image);
    QCOMPARE(image->format(), QImage::Format_RGB32);
    QCOMPARE(*image, expected);

    // The same bytes load from a file, whatever it is named.
    write("picture.png", bytes);
    TBitmap bitmap;
    // LoadFromFile returns no Failure on success. The .png name shows the content decides, not the
    // file name.
    QVERIFY(!bitmap.LoadFromFile("picture.png"));
    QCOMPARE(bitmap.Image(), expected);
    // The transparent colour is the bottom-left pixel: column 0 of the last row.
    QCOMPARE(bitmap.TransparentColor(), expected.pixel(0, expected.height() - 1));
}

// A 1024 x 1024 picture at 32 bits stored top to bottom: 4 MiB of pixels.
void BitmapTest::loadsLargestPicture() {
    constexpr int side = 1024;
    Bmp b;
    b.width = side;
    b.height = -side;
    b.bpp = 32;
    b.pixels.fill(0x00c0dcc0, qsizetype(side) * side);
    // Rows are listed top to bottom, so index (side - 1) * side is the first pixel of the last
    // row, the bottom-left one the transparent colour comes from.
    b.pixels[qsizetype(side - 1) * side] = 0x00ff0000;
    write("arr.bmp", b.bytes());

    TBitmap bitmap;
    QVERIFY(!bitmap.LoadFromFile("arr.bmp"));
    QCOMPARE(bitmap.Width(), side);
    QCOMPARE(bitmap.Height(), side);
    QCOMPARE(bitmap.TransparentColor(), qRgb(255, 0, 0));
    QCOMPARE(bitmap.Image().pixel(5, 5), qRgb(0xc0, 0xdc, 0xc0));
}

void BitmapTest::loadsPicturesOfAnyShape_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bpp");
    // The expected file size also checks how Bmp pads rows and sizes the colour table.
    QTest::addColumn<qsizetype>("fileBytes");

    // A wide arrow strip: 2000 x 15 at one bit, 252 bytes a row, 3 842 bytes in all.
    QTest::newRow("2000 x 15, one bit") << 2000 << 15 << 1 << qsizetype(3842);
    // (1025 * 24 + 31) / 32 * 4 = 3076 bytes for the single row.
    QTest::newRow("1025 x 1, 24 bits") << 1025 << 1 << 24 << qsizetype(14 + 40 + 3076);
    // One pixel at 24 bits is 3 bytes, padded to 4 in each of the 1025 rows.
    QTest::newRow("1 x 1025, 24 bits") << 1 << 1025 << 24 << qsizetype(14 + 40 + 4 * 1025);
    // 20000 bytes a row need no padding; the 256-entry table takes 1024 bytes.
    QTest::newRow("20000 x 2, 8 bits") << 20000 << 2 << 8 << qsizetype(14 + 40 + 1024 + 2 * 20000);
    // Three pixels at 4 bits are 12 bits, so 4 bytes a row; 16 table entries take 64 bytes.
    QTest::newRow("3 x 40000, 4 bits, top to bottom")
        << 3 << -40000 << 4 << qsizetype(14 + 40 + 64 + 4 * 40000);
}

void BitmapTest::loadsPicturesOfAnyShape() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bpp);
    QFETCH(qsizetype, fileBytes);

    // A pattern of stripes that differ from row to row, so that a row out of place shows.
    const int rows = height < 0 ? -height : height;
    // Full tables keep biClrUsed at 0 and fix the table size counted in fileBytes.
    const QList<QRgb> palette = bpp == 1   ? QList<QRgb>{white, black}
                                : bpp == 4 ? QList<QRgb>(16, white)
                                           : QList<QRgb>(256, white);
    Bmp b;
    b.width = width;
    b.height = height;
    b.bpp = bpp;
    QList<QRgb> colours;
    if (bpp <= 8) {
        b.palette = palette;
        // Index 0 stays white and index 1 is black, so the dark flag is the pixel's index.
        b.palette[1] = black;
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row 0 is dark at x 0 to 2 and 7 to 9. Row 1, where (x + 1) % 7 < 3, is dark at x 0,
            // 1, 6, 7, 8.
            const bool dark = (x + y) % 7 < 3;
            // Depths above 8 bits take raw values instead of indices.
            b.pixels.append(bpp <= 8 ? quint32(dark) : (dark ? 0x000000u : 0xffffffu));
            colours.append(dark ? black : white);
        }
    }
    const QByteArray bytes = b.bytes();
    QCOMPARE(bytes.size(), fileBytes);
    write("arr.bmp", bytes);

    TBitmap bitmap;
    const std::optional<Failure> failure = bitmap.LoadFromFile("arr.bmp");
    QVERIFY2(!failure, failure ? qPrintable(failure->text) : "");
    QCOMPARE(bitmap.Width(), width);
    // The height is given as positive even for a top-to-bottom file.
    QCOMPARE(bitmap.Height(), rows);
    QCOMPARE(bitmap.Image(), expectedImage(width, rows, colours));
}

void BitmapTest::followsTheReadersAllocationLimit_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("loads");

    // With the limit at 1 MiB: 262 144 pixels of 4 bytes fit, one row more does not.
    QTest::newRow("512 x 512, at the limit") << 512 << 512 << true;
    QTest::newRow("512 x 513, past it") << 512 << 513 << false;
    QTest::newRow("262144 x 1, at the limit") << 262144 << 1 << true;
    QTest::newRow("262145 x 1, past it") << 262145 << 1 << false;
}

void BitmapTest::followsTheReadersAllocationLimit() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, loads);

    // QImageReader's limit is in megabytes, so 1 here means 1 MiB.
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const std::optional<QImage> image = decodeWindowsBitmap(runLength(width, height));
    // Restored before any check, since a failing QCOMPARE returns at once and would leave later
    // tests at 1 MiB.
    QImageReader::setAllocationLimit(before);
    QCOMPARE(bool(image), loads);
    if (image) {
        QCOMPARE(image->size(), QSize(width, height));
    }
}

void BitmapTest::refuses_data() {
    // "missing" creates nothing at the path.
    QTest::addColumn<QString>("kind"); // "file", "missing", "directory" or "fifo"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString notValid = "Bitmap image is not valid";
    const QString cannotOpen = "Cannot open file arr.bmp";
    const QByteArray valid = validBitmap().bytes();
    // Copies the valid picture and overwrites one field: 32 bits wide, or 16 when wide is false.
    const auto patched = [&valid](qsizetype at, quint32 value, bool wide = true) {
        QByteArray b = valid;
        wide ? putU32(b, at, value) : putU16(b, at, value);
        return b;
    };

    QTest::newRow("missing file") << "missing" << QByteArray() << cannotOpen;
    QTest::newRow("a directory named arr.bmp") << "directory" << QByteArray() << cannotOpen;
    // The FIFO row expects the same failure text as a missing file.
    QTest::newRow("a FIFO named arr.bmp") << "fifo" << QByteArray() << cannotOpen;
    QTest::newRow("empty file") << "file" << QByteArray() << notValid;
    QTest::newRow("file header only") << "file" << valid.left(14) << notValid;
    QTest::newRow("info header cut") << "file" << valid.left(40) << notValid;
    QTest::newRow("pixel rows cut") << "file" << valid.chopped(1) << notValid;
    QTest::newRow("no BM signature") << "file" << QByteArray("BA" + valid.mid(2)) << notValid;

    // A real PNG, written to memory, stands in for a file that is not a bitmap at all.
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    {
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
    }
    QTest::newRow("a PNG named arr.bmp") << "file" << pngBytes << notValid;

    // At 24 bits, 5000 x 5000 needs 15000 bytes a row, 75 000 000 in all, against the 16 bytes
    // held.
    QByteArray claim5000 = valid;
    QCOMPARE(claim5000.size(), 70);
    putU32(claim5000, widthAt, 5000);
    putU32(claim5000, heightAt, 5000);
    QTest::newRow("70 bytes claiming 5000 x 5000") << "file" << claim5000 << notValid;
    QByteArray claim60000 = claim5000;
    putU32(claim60000, widthAt, 60000);
    putU32(claim60000, heightAt, 60000);
    QTest::newRow("claiming 60000 x 60000") << "file" << claim60000 << notValid;
    // The picture's size is free, but not the pixel data it claims beyond the file's end.
    QTest::newRow("1025 wide, one row held") << "file" << patched(widthAt, 1025) << notValid;
    QTest::newRow("1025 high, top to bottom, one row held")
        << "file" << patched(heightAt, quint32(-1025)) << notValid;
    // The arrow has no pixels, so every pixel is index 0. The file is the 3842 bytes checked
    // above, minus one.
    QTest::newRow("2000 x 15, one bit, a byte short") << "file" << [] {
        Bmp arrow;
        arrow.width = 2000;
        arrow.height = 15;
        arrow.bpp = 1;
        arrow.palette = {white, black};
        return arrow.bytes().chopped(1);
    }() << notValid;
    // Run-length data can claim any size in a few bytes: past Qt's allocation limit of 128 MiB
    // (at 4 bytes a pixel) it is refused before anything is allocated.
    QTest::newRow("run-length claiming 8192 x 4097") << "file" << runLength(8192, 4097) << notValid;
    // 33554433 * 4 = 134 217 732 bytes, just four bytes over the limit.
    QTest::newRow("run-length claiming 33554433 x 1")
        << "file" << runLength(33554433, 1) << notValid;
    QTest::newRow("run-length claiming 60000 x 60000")
        << "file" << runLength(60000, 60000) << notValid;
    QTest::newRow("run-length claiming 2^31 - 1 x 2^31 - 1")
        << "file" << runLength(0x7fffffff, 0x7fffffff) << notValid;
    // 0x80000000 read as a 32-bit int is -2^31, whose magnitude no positive int holds.
    QTest::newRow("height -2^31") << "file" << patched(heightAt, 0x80000000u) << notValid;
    QTest::newRow("zero width") << "file" << patched(widthAt, 0) << notValid;
    QTest::newRow("negative width") << "file" << patched(widthAt, quint32(-2)) << notValid;
    QTest::newRow("zero height") << "file" << patched(heightAt, 0) << notValid;
    // Planes and bits per pixel are 16-bit fields, hence wide = false.
    QTest::newRow("2 planes") << "file" << patched(planesAt, 2, false) << notValid;
    QTest::newRow("3 bits per pixel") << "file" << patched(bppAt, 3, false) << notValid;
    QTest::newRow("0 bits per pixel") << "file" << patched(bppAt, 0, false) << notValid;
    QTest::newRow("unknown compression") << "file" << patched(compressionAt, 7) << notValid;
    QTest::newRow("JPEG compression") << "file" << patched(compressionAt, 4) << notValid;
    // Each compression is refused at a depth it does not go with: 24 bits here.
    QTest::newRow("run-length with 24 bits") << "file" << patched(compressionAt, 1) << notValid;
    QTest::newRow("bit fields with 24 bits") << "file" << patched(compressionAt, 3) << notValid;
    // Offset 14 holds the header size; 64 is not among the sizes decodes_data accepts.
    QTest::newRow("64-byte header") << "file" << patched(14, 64) << notValid;
    // Offset 10 holds the pixel offset; 30 falls inside the 54 bytes of file and info header.
    QTest::newRow("pixels said to start inside the header")
        << "file" << patched(10, 30) << notValid;
    QTest::newRow("pixels said to start past the end")
        << "file" << patched(10, 0xffffff00u) << notValid;

    Bmp b8;
    b8.width = 2;
    b8.height = 2;
    b8.bpp = 8;
    b8.palette.fill(white, 256);
    b8.pixels = {0, 1, 2, 3};
    const QByteArray valid8 = b8.bytes();
    // The 1024-byte table is cut after 100 of its bytes.
    QTest::newRow("colour table cut") << "file" << valid8.left(14 + 40 + 100) << notValid;
    QByteArray hugeTable = valid8;
    // biClrUsed claims a table far beyond the file's length.
    putU32(hugeTable, coloursUsedAt, 0x7fffffff);
    QTest::newRow("colour table of 2^31 - 1 entries") << "file" << hugeTable << notValid;

    Bmp rle;
    rle.width = 2;
    rle.height = -2;
    rle.bpp = 8;
    rle.compression = 1;
    rle.palette.fill(white, 256);
    rle.encoded = QByteArray::fromHex("0201"
                                      "0000"
                                      "0201"
                                      "0001");
    // The same runs with a negative height are refused.
    QTest::newRow("run-length, top to bottom") << "file" << rle.bytes() << notValid;
    // Compression code 2 with an 8-bit depth; the second bpp assignment keeps the 8.
    Bmp rle4 = rle;
    rle4.height = 2;
    rle4.bpp = 8;
    rle4.compression = 2;
    QTest::newRow("4-bit run-length with 8 bits") << "file" << rle4.bytes() << notValid;

    QByteArray tooLong = valid;
    // The file is maxBitmapFileBytes + 1 bytes long. Since trailing bytes decode in decodes, only
    // the length can cause the refusal.
    tooLong.append(QByteArray(maxBitmapFileBytes + 1 - valid.size(), '\0'));
    QTest::newRow("file longer than any bitmap") << "file" << tooLong << notValid;
}

void BitmapTest::refuses() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    // Rows of kind "file" are also decoded in memory, which must fail too.
    if (kind == "file") {
        write("arr.bmp", bytes);
        QVERIFY(!decodeWindowsBitmap(bytes));
    } else if (kind == "directory") {
        QVERIFY(QDir().mkdir("arr.bmp"));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo("arr.bmp", 0600), 0);
    }

    TBitmap bitmap;
    // A good picture is loaded first, so a refusal has to leave it in place.
    write("good.bmp", validBitmap().bytes());
    QVERIFY(!bitmap.LoadFromFile("good.bmp"));
    const QImage before = bitmap.Image();

    const std::optional<Failure> failure = bitmap.LoadFromFile("arr.bmp");
    QVERIFY(failure);
    QCOMPARE(failure->text, text);
    QCOMPARE(bitmap.Image(), before);
}

void BitmapTest::refusesUnreadableFile() {
    write("arr.bmp", validBitmap().bytes());
    // Only the owner's write permission is left.
    QVERIFY(QFile::setPermissions("arr.bmp", QFileDevice::WriteOwner));
    QFile probe("arr.bmp");
    // A user such as root can read it anyway, and then the test cannot show a refusal.
    if (probe.open(QIODevice::ReadOnly)) {
        QSKIP("this user can read a file without read permission");
    }
    TBitmap bitmap;
    const std::optional<Failure> failure = bitmap.LoadFromFile("arr.bmp");
    QVERIFY(failure);
    QCOMPARE(failure->text, QString("Cannot open file arr.bmp"));
    // No picture was loaded before, so a refused load leaves the bitmap empty.
    QVERIFY(bitmap.Empty());
}

void BitmapTest::survivesHostileRunLengthData() {
    // Runs longer than a row, jumps past the picture and streams that stop anywhere: the
    // result is a picture of the size claimed, in colours of its table only (the first where
    // nothing was drawn), the same at every decoding, or a refusal that leaves the picture
    // loaded before as it was; never a crash.
    QList<QByteArray> streams = {
        QByteArray::fromHex("ff01ff01ff01ff01"),
        QByteArray::fromHex("0002ffff0301"),
        QByteArray::fromHex("00ff0102"),
        QByteArray::fromHex("0000000000000000000000000201"),
        QByteArray::fromHex("00"),
    };
    // The fixed seed gives the same 200 streams on every run. bounded(1, 64) gives lengths from 1
    // to 63.
    QRandomGenerator random(1251);
    for (int i = 0; i < 200; ++i) {
        QByteArray s(int(random.bounded(1, 64)), '\0');
        for (char &c : s) {
            c = char(random.bounded(256));
        }
        streams.append(s);
    }
    Bmp before;
    before.width = 2;
    before.height = 2;
    before.pixels = {0x112233, 0x445566, 0x778899, 0xaabbcc};
    write("before.bmp", before.bytes());

    int decoded = 0;
    int refused = 0;
    // Each stream is tried at 4 bits with compression 2 and at 8 bits with compression 1.
    for (const int bpp : {4, 8}) {
        for (const QByteArray &stream : streams) {
            Bmp b;
            b.width = 5;
            b.height = 3;
            b.bpp = bpp;
            b.compression = bpp == 8 ? 1 : 2;
            // A full table whose entries all differ, so the palette check below is exact.
            for (int i = 0; i < 1 << bpp; ++i) {
                b.palette.append(qRgb(i, 255 - i, 7 * i % 256));
            }
            b.encoded = stream;
            const QByteArray bytes = b.bytes();
            const QString tag = QString::number(bpp) + QStringLiteral(" bits, stream ") +
                                QString::fromLatin1(stream.toHex());
            const std::optional<QImage> image = decodeWindowsBitmap(bytes);

            TBitmap bitmap;
            // A fresh TBitmap is loaded with before.bmp each time, to tell whether a refused load
            // left it untouched.
            QVERIFY(!bitmap.LoadFromFile("before.bmp"));
            const QImage loadedBefore = bitmap.Image();
            write("hostile.bmp", bytes);
            const std::optional<Failure> failure = bitmap.LoadFromFile("hostile.bmp");
            if (image) {
                ++decoded;
                QVERIFY2(image->size() == QSize(5, 3), qPrintable(tag));
                QCOMPARE(image->format(), QImage::Format_RGB32);
                for (int y = 0; y < 3; ++y) {
                    for (int x = 0; x < 5; ++x) {
                        // Alpha is forced on, as in the qRgb table entries, so only the colour is
                        // compared.
                        const QRgb pixel = image->pixel(x, y) | 0xff000000u;
                        QVERIFY2(b.palette.contains(pixel),
                                 qPrintable(tag + QStringLiteral(", pixel %1, %2").arg(x).arg(y)));
                    }
                }
                // Loaded from the file, and decoded again after other pictures have used
                // the memory: the same pixels, undrawn ones included.
                QVERIFY2(!failure, qPrintable(tag));
                QVERIFY2(bitmap.Image() == *image, qPrintable(tag));
                // Compares two optional images, so a second decode that refused would fail here
                // too.
                QVERIFY2(decodeWindowsBitmap(bytes) == image, qPrintable(tag));
            } else {
                ++refused;
                QVERIFY2(failure, qPrintable(tag));
                QCOMPARE(failure->text, QStringLiteral("Bitmap image is not valid"));
                QVERIFY2(bitmap.Image() == loadedBefore, qPrintable(tag));
            }
        }
    }
    // Both outcomes were met, so neither branch above went untried.
    QVERIFY2(decoded > 0 && refused > 0,
             qPrintable(QStringLiteral("%1 decoded, %2 refused").arg(decoded).arg(refused)));
}

// QTEST_GUILESS_MAIN creates a core application without a GUI for the image and file code.
QTEST_GUILESS_MAIN(BitmapTest)
#include "tst_bitmap.moc"
