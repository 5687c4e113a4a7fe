// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The arrow picture loader on any bytes: decodeWindowsBitmap gives a picture within the image
// reader's allocation limit in Format_RGB32 or nothing, and TBitmap::LoadFromFile on a file
// holding the same bytes agrees with it. The limit is set to 16 MiB here, so that a larger
// allocation is caught with -malloc_limit_mb=32.

#include "bitmap.h"
#include "scratchfile.h"

#include <QByteArrayView>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr qint64 pictureLimit = qint64(16) * 1024 * 1024;

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "fuzz_bitmap: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const ScratchFile file("bm-fuzz-bitmap");
    static const bool limited = [] {
        QImageReader::setAllocationLimit(int(pictureLimit / (1024 * 1024)));
        return true;
    }();
    (void)limited;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::optional<QImage> picture = decodeWindowsBitmap(bytes);
    if (picture) {
        if (picture->isNull() || picture->format() != QImage::Format_RGB32) {
            fail("a picture that is not RGB32");
        }
        if (picture->width() < 1 || picture->height() < 1 ||
            picture->sizeInBytes() > pictureLimit) {
            fail("a picture past the allocation limit");
        }
    }

    file.write(data, size);
    TBitmap bitmap;
    const std::optional<Failure> failure = bitmap.LoadFromFile(QString::fromStdString(file.name()));
    if (picture) {
        if (failure || bitmap.Image() != *picture) {
            fail("LoadFromFile differs from decodeWindowsBitmap");
        }
    } else if (!failure || failure->text != QLatin1String("Bitmap image is not valid") ||
               !bitmap.Empty()) {
        fail("LoadFromFile accepts what decodeWindowsBitmap refuses");
    }
    return 0;
}
