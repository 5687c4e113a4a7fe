// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "displayprobe.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace launch {

namespace {

std::string variable(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// libxcb's own connect, with the display parsing and the authorisation Qt's xcb plug-in uses;
// no Xlib, so a display that cannot be opened gives an error value, never an exit.
bool xServerAnswers(const std::string &display) {
    xcb_connection_t *connection = xcb_connect(display.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool compositorAnswers(const std::string &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answers =
        connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

// The folders Qt looks for platform plug-ins in: QT_QPA_PLATFORM_PLUGIN_PATH itself, then
// "platforms" inside each folder of QT_PLUGIN_PATH and inside Qt's installed plug-in folder.
QStringList pluginFolders() {
    QStringList folders;
    const QString direct = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!direct.isEmpty()) {
        folders << direct;
    }
    QStringList roots =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    roots << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString &root : roots) {
        folders << root + QStringLiteral("/platforms");
    }
    return folders;
}

// A plug-in is found by the names in its metadata, as Qt finds it; the metadata is read from
// the file without loading the library.
bool hasPlugin(const std::string &platform) {
    const QString name = QString::fromStdString(platform);
    for (const QString &folder : pluginFolders()) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList(QDir::Files)) {
            const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
            const QJsonArray keys = meta.value(QStringLiteral("MetaData"))
                                        .toObject()
                                        .value(QStringLiteral("Keys"))
                                        .toArray();
            for (const QJsonValue &key : keys) {
                if (key.toString().compare(name, Qt::CaseInsensitive) == 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

Environment processEnvironment() {
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"),
            variable("WAYLAND_DISPLAY"), variable("WAYLAND_SOCKET"),
            variable("XDG_RUNTIME_DIR"), variable("DBUS_SESSION_BUS_ADDRESS")};
}

Probes machineProbes() {
    return {xServerAnswers, compositorAnswers, hasPlugin};
}

} // namespace launch
