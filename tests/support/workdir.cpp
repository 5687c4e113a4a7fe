// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "workdir.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString dataFile(const QString &name) {
    return QStringLiteral(BM_DATA_DIR "/") + name;
}

bool enterWorkingDirectory(const QString &path, bool withArrow) {
    if (!QDir().mkpath(path) || !QDir::setCurrent(path)) {
        return false;
    }
    // The copy's relative target lands in the new working directory; QFile::copy does not
    // overwrite, so an arr.bmp already there makes this false.
    return !withArrow ||
           QFile::copy(dataFile(QStringLiteral("arr.bmp")), QStringLiteral("arr.bmp"));
}

} // namespace testsupport
