// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tracefile.h"

#include <QSaveFile>
#include <QString>

std::optional<std::string> writeWhole(const std::string &path, std::string_view bytes) {
    QSaveFile file(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    const auto size = static_cast<qint64>(bytes.size());
    const auto failed = [&](const QString &why) {
        file.cancelWriting();
        return "cannot write " + path + ": " + why.toStdString();
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return failed(file.errorString());
    }
    // Unbuffered, so that a short write (a full disk, a size limit) shows here; it is a failure
    // even though the system reports no error for it.
    const qint64 written = file.write(bytes.data(), size);
    if (written >= 0 && written < size) {
        return failed(
            QStringLiteral("only %1 of %2 bytes could be written").arg(written).arg(size));
    }
    if (written < 0 || !file.commit()) {
        return failed(file.errorString());
    }
    return std::nullopt;
}
