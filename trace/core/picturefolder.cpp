// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picturefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString qtPath(const std::string &path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

bool isPictureName(const QString &name) {
    static const QRegularExpression pattern(QStringLiteral("^step-[0-9]{2,}\\.png$"));
    return pattern.match(name).hasMatch();
}

} // namespace

std::string pictureName(int number, int count) {
    const int digits = std::max(2, static_cast<int>(std::to_string(count).size()));
    std::string n = std::to_string(number);
    return "step-" +
           std::string(static_cast<std::size_t>(std::max(0, digits - int(n.size()))), '0') + n +
           ".png";
}

std::optional<std::string> preparePictureFolder(const std::string &dir) {
    const QString path = qtPath(dir);
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        return dir + " is not a folder";
    }
    if (!info.exists() && !QDir().mkpath(path)) {
        return "cannot create the folder " + dir;
    }
    QDir folder(path);
    if (!folder.isReadable()) {
        return "cannot read the folder " + dir;
    }
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!isPictureName(entry.fileName()) || !entry.isFile() || entry.isSymLink()) {
            return dir + " holds " + entry.fileName().toStdString() +
                   ": give an empty folder, or one with only step pictures";
        }
    }
    for (const QFileInfo &entry : entries) {
        if (!folder.remove(entry.fileName())) {
            return "cannot remove the earlier picture " +
                   QDir(path).filePath(entry.fileName()).toStdString();
        }
    }
    return std::nullopt;
}
