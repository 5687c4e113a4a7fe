// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The arrow picture loader on any bytes: decodeWindowsBitmap gives a picture within
// 1024 x 1024 in Format_RGB32 or nothing, and TBitmap::LoadFromFile on a file holding the same
// bytes agrees with it. Run with -malloc_limit_mb to catch a large allocation.

#include "bitmap.h"
#include "scratchfile.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "fuzz_bitmap: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const ScratchFile file("bm-fuzz-bitmap");
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::optional<QImage> picture = decodeWindowsBitmap(bytes);
    if (picture) {
        if (picture->isNull() || picture->format() != QImage::Format_RGB32) {
            fail("a picture that is not RGB32");
        }
        if (picture->width() < 1 || picture->width() > maxBitmapSide || picture->height() < 1 ||
            picture->height() > maxBitmapSide) {
            fail("a picture outside 1024 x 1024");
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
