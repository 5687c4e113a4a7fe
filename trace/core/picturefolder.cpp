// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picturefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

// The std::string's bytes are taken as UTF-8 when handed to Qt.
QString qtPath(const std::string &path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

bool isPictureName(const QString &name) {
    // At least two digits, as pictureName writes them: step-01.png and step-120.png match, while
    // step-1.png and step-01.PNG do not.
    static const QRegularExpression pattern(QStringLiteral("^step-[0-9]{2,}\\.png$"));
    return pattern.match(name).hasMatch();
}

// Creates the folder path and the folders above it that are missing, as mkdir -p does;
// returns the errno of the first that cannot be made, 0 when all stand.
int makeFolders(const std::string &path) {
    // Searching from index 1 skips a leading slash, so an absolute path never tries to make the
    // root itself; each pass makes one more prefix, and the pass where find gives npos makes the
    // whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        struct stat existing {};
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            return errno;
        }
        if (end == std::string::npos) {
            // mkdir also answers EEXIST when a plain file holds the name, so the whole path is
            // checked with stat to be a folder.
            return ::stat(folder.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode) ? 0
                                                                                       : ENOTDIR;
        }
    }
}

} // namespace

std::string pictureName(int number, int count) {
    // The width comes from count, not number: with count 120, number 7 gives step-007.png; with
    // count 9 it gives step-07.png.
    const int digits = std::max(2, static_cast<int>(std::to_string(count).size()));
    std::string n = std::to_string(number);
    return "step-" +
           std::string(static_cast<std::size_t>(std::max(0, digits - int(n.size()))), '0') + n +
           ".png";
}

std::optional<std::string> preparePictureFolder(const std::string &dir) {
    const QString path = qtPath(dir);
    const QFileInfo info(path);
    // A file standing at dir is refused before any folder is made.
    if (info.exists() && !info.isDir()) {
        return dir + " is not a folder";
    }
    if (!info.exists()) {
        if (const int error = makeFolders(dir)) {
            return "cannot create the folder " + dir + ": " + std::strerror(error);
        }
    }
    QDir folder(path);
    if (!folder.isReadable()) {
        return "cannot read the folder " + dir;
    }
    // Hidden and system entries are listed too, so the folder passes only when nothing at all but
    // step pictures is in it.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A symbolic link is refused even with a picture's name; the suffix tells a broken link
        // from one that resolves.
        if (!isPictureName(entry.fileName()) || !entry.isFile() || entry.isSymLink()) {
            const std::string what = !entry.isSymLink() ? ""
                                     : entry.exists()   ? ", a symbolic link"
                                                        : ", a broken symbolic link";
            return dir + " holds " + entry.fileName().toStdString() + what +
                   ": give an empty folder, or one with only step pictures";
        }
    }
    // Removal starts only after every entry has passed the loop above, so a refused folder loses
    // nothing.
    for (const QFileInfo &entry : entries) {
        if (!folder.remove(entry.fileName())) {
            return "cannot remove the earlier picture " +
                   QDir(path).filePath(entry.fileName()).toStdString();
        }
    }
    return std::nullopt;
}
