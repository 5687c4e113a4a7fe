#include "bitmap.h"

std::optional<Failure> TBitmap::LoadFromFile(const QString &fileName) {
    return Failure{QStringLiteral("Cannot open file %1").arg(fileName)};
}

QRgb TBitmap::TransparentColor() const {
    return picture.isNull() ? 0 : picture.pixel(0, picture.height() - 1);
}

std::optional<QImage> decodeWindowsBitmap(QByteArrayView) { return std::nullopt; }
