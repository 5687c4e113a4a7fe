// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr quint32 biRgb = 0;
constexpr quint32 biRle8 = 1;
constexpr quint32 biRle4 = 2;
constexpr quint32 biBitfields = 3;

constexpr qint64 fileHeaderBytes = 14;
constexpr qint64 coreHeaderBytes = 12; // OS/2 BITMAPCOREHEADER
constexpr qint64 infoHeaderBytes = 40; // BITMAPINFOHEADER
constexpr qint64 maskBytes = 12;       // red, green and blue masks of BI_BITFIELDS

QString notValidText() {
    return QStringLiteral("Bitmap image is not valid");
}

quint32 u16At(QByteArrayView bytes, qint64 at) {
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8;
}

quint32 u32At(QByteArrayView bytes, qint64 at) {
    return u16At(bytes, at) | u16At(bytes, at + 2) << 16;
}

qint32 i32At(QByteArrayView bytes, qint64 at) {
    return static_cast<qint32>(u32At(bytes, at));
}

// The bytes a picture may take at 32 bits per pixel: maxBitmapPixelBytes, or the image reader's
// own limit when that is lower.
qint64 pixelBytesLimit() {
    const qint64 readerLimit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return readerLimit > 0 ? std::min(readerLimit, maxBitmapPixelBytes) : maxBitmapPixelBytes;
}

bool knownHeaderSize(quint32 size) {
    return size == coreHeaderBytes || size == infoHeaderBytes || size == 52 || size == 56 ||
           size == 108 || size == 124;
}

bool knownBitsPerPixel(quint32 bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

bool compressionFits(quint32 compression, quint32 bpp) {
    switch (compression) {
    case biRgb:
        return true;
    case biRle8:
        return bpp == 8;
    case biRle4:
        return bpp == 4;
    case biBitfields:
        return bpp == 16 || bpp == 32;
    default:
        return false;
    }
}

// What the headers of a bitmap file say, checked against the limits and against the bytes the
// file holds.
struct Layout {
    qint32 width = 0;
    qint32 height = 0; // negative for rows stored top to bottom
    quint32 bpp = 0;
    quint32 compression = biRgb;
    std::array<quint32, 3> masks{};
    QList<QRgb> colours; // 1 << bpp entries for bpp <= 8, padded with black; else empty
    QByteArrayView pixels;
};

std::optional<Layout> parseHeaders(QByteArrayView bytes) {
    const qint64 size = bytes.size();
    if (size > maxBitmapFileBytes || size < fileHeaderBytes + 4 || bytes[0] != 'B' ||
        bytes[1] != 'M') {
        return std::nullopt;
    }
    const qint64 pixelOffset = u32At(bytes, 10);
    const quint32 headerSize = u32At(bytes, fileHeaderBytes);
    if (!knownHeaderSize(headerSize) || fileHeaderBytes + headerSize > size) {
        return std::nullopt;
    }
    const bool core = headerSize == coreHeaderBytes;

    Layout layout;
    quint32 planes = 0;
    quint32 coloursUsed = 0;
    if (core) {
        layout.width = static_cast<qint32>(u16At(bytes, 18));
        layout.height = static_cast<qint32>(u16At(bytes, 20));
        planes = u16At(bytes, 22);
        layout.bpp = u16At(bytes, 24);
    } else {
        layout.width = i32At(bytes, 18);
        layout.height = i32At(bytes, 22);
        planes = u16At(bytes, 26);
        layout.bpp = u16At(bytes, 28);
        layout.compression = u32At(bytes, 30);
        coloursUsed = u32At(bytes, 46);
    }
    const qint64 rows = layout.height < 0 ? -qint64(layout.height) : qint64(layout.height);
    // Both sides are below 2^31, so their product cannot overflow.
    if (layout.width < 1 || rows < 1 || qint64(layout.width) * rows > pixelBytesLimit() / 4 ||
        planes != 1 || !knownBitsPerPixel(layout.bpp) ||
        !compressionFits(layout.compression, layout.bpp)) {
        return std::nullopt;
    }
    const bool runLength = layout.compression == biRle8 || layout.compression == biRle4;
    if (runLength && layout.height < 0) {
        return std::nullopt; // run-length pictures are always stored bottom to top
    }

    qint64 headersEnd = fileHeaderBytes + headerSize;
    if (layout.compression == biBitfields) {
        // The masks follow a BITMAPINFOHEADER and are part of every longer header.
        if (headerSize == infoHeaderBytes) {
            headersEnd += maskBytes;
            if (headersEnd > size) {
                return std::nullopt;
            }
        }
        for (int i = 0; i < 3; ++i) {
            layout.masks[i] = u32At(bytes, fileHeaderBytes + infoHeaderBytes + 4 * i);
        }
    }

    qint64 tableEnd = headersEnd;
    if (layout.bpp <= 8) {
        const qint64 indexable = qint64(1) << layout.bpp;
        const qint64 entries = coloursUsed == 0 ? indexable : qint64(coloursUsed);
        const qint64 entryBytes = core ? 3 : 4;
        tableEnd = headersEnd + entries * entryBytes;
        if (tableEnd > size) {
            return std::nullopt;
        }
        layout.colours.fill(qRgb(0, 0, 0), indexable);
        for (qint64 i = 0; i < std::min(entries, indexable); ++i) {
            const qint64 at = headersEnd + i * entryBytes;
            layout.colours[i] =
                qRgb(quint8(bytes[at + 2]), quint8(bytes[at + 1]), quint8(bytes[at]));
        }
    }

    if (pixelOffset < tableEnd || pixelOffset > size) {
        return std::nullopt;
    }
    if (runLength) {
        layout.pixels = bytes.sliced(pixelOffset);
    } else {
        const qint64 rowBytes = (qint64(layout.width) * layout.bpp + 31) / 32 * 4;
        if (pixelOffset + rowBytes * rows > size) {
            return std::nullopt;
        }
        layout.pixels = bytes.sliced(pixelOffset, rowBytes * rows);
    }
    return layout;
}

void appendU16(QByteArray &out, quint32 value) {
    out.append(char(value & 0xff));
    out.append(char(value >> 8 & 0xff));
}

void appendU32(QByteArray &out, quint32 value) {
    appendU16(out, value & 0xffff);
    appendU16(out, value >> 16);
}

// The same picture as a plain file with a BITMAPINFOHEADER, its masks, a full colour table and
// then the pixels, the one shape that every Qt version reads alike.
QByteArray plainBitmapFile(const Layout &layout) {
    const qint64 tableBytes = layout.colours.size() * 4;
    const qint64 masksBytes = layout.compression == biBitfields ? maskBytes : 0;
    const qint64 pixelOffset = fileHeaderBytes + infoHeaderBytes + masksBytes + tableBytes;
    QByteArray out;
    out.reserve(pixelOffset + layout.pixels.size());
    out.append("BM");
    appendU32(out, quint32(pixelOffset + layout.pixels.size()));
    appendU32(out, 0);
    appendU32(out, quint32(pixelOffset));

    appendU32(out, quint32(infoHeaderBytes));
    appendU32(out, quint32(layout.width));
    appendU32(out, quint32(layout.height));
    appendU16(out, 1);
    appendU16(out, layout.bpp);
    appendU32(out, layout.compression);
    appendU32(out, quint32(layout.pixels.size()));
    appendU32(out, 0); // horizontal resolution
    appendU32(out, 0); // vertical resolution
    appendU32(out, quint32(layout.colours.size()));
    appendU32(out, 0); // important colours: all

    if (masksBytes != 0) {
        for (const quint32 mask : layout.masks) {
            appendU32(out, mask);
        }
    }
    for (const QRgb colour : layout.colours) {
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append('\0');
    }
    out.append(layout.pixels.data(), layout.pixels.size());
    return out;
}

} // namespace

std::optional<Failure> TBitmap::LoadFromFile(const QString &fileName) {
    const Failure cannotOpen{QStringLiteral("Cannot open file %1").arg(fileName)};
    // Only a regular file is read: a directory cannot be, and a FIFO or a device could block.
    if (!QFileInfo(fileName).isFile()) {
        return cannotOpen;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return cannotOpen;
    }
    if (file.size() > maxBitmapFileBytes) {
        return Failure{notValidText()};
    }

    // Reads up to one byte past the limit, so that a file that grew since is caught too.
    QByteArray bytes;
    bytes.reserve(std::min(file.size(), maxBitmapFileBytes) + 1);
    for (;;) {
        const qint64 room = maxBitmapFileBytes + 1 - bytes.size();
        if (room <= 0) {
            break;
        }
        const qsizetype before = bytes.size();
        bytes.resize(before + std::min<qint64>(room, 64 * 1024));
        const qint64 got = file.read(bytes.data() + before, bytes.size() - before);
        if (got < 0) {
            return cannotOpen;
        }
        bytes.resize(before + got);
        if (got == 0) {
            break;
        }
    }
    if (bytes.size() > maxBitmapFileBytes) {
        return Failure{notValidText()};
    }

    std::optional<QImage> decoded = decodeWindowsBitmap(bytes);
    if (!decoded) {
        return Failure{notValidText()};
    }
    picture = std::move(*decoded);
    return std::nullopt;
}

TBitmap TBitmap::Scaled(double scale) const {
    TBitmap scaled;
    scaled.Transparent = Transparent;
    if (!picture.isNull()) {
        const QSize size(std::max(1, int(std::lround(picture.width() * scale))),
                         std::max(1, int(std::lround(picture.height() * scale))));
        scaled.picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return scaled;
}

QRgb TBitmap::TransparentColor() const {
    return picture.isNull() ? 0 : picture.pixel(0, picture.height() - 1);
}

std::optional<QImage> decodeWindowsBitmap(QByteArrayView bytes) {
    const std::optional<Layout> layout = parseHeaders(bytes);
    if (!layout) {
        return std::nullopt;
    }
    QByteArray plain = plainBitmapFile(*layout);
    QBuffer buffer(&plain);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const qint32 rows = layout->height < 0 ? -layout->height : layout->height;
    // A run-length stream may leave pixels undrawn, and Qt's reader does not clear the picture
    // it decodes into. Handed a cleared picture of the size and format it would make, the
    // reader draws into that one, so an undrawn pixel has the table's first colour instead of
    // whatever the memory held.
    const QImage::Format readerFormat = layout->bpp > 8   ? QImage::Format_RGB32
                                        : layout->bpp > 1 ? QImage::Format_Indexed8
                                                          : QImage::Format_Mono;
    QImage image(layout->width, rows, readerFormat);
    if (image.isNull()) {
        return std::nullopt;
    }
    image.fill(0);
    if (!reader.read(&image) || image.width() != layout->width || image.height() != rows) {
        return std::nullopt;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}
