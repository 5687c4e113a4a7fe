// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "displayprobe.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace launch {

namespace {

std::string variable(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The connection of the last X server that answered, held until Qt has its own.
xcb_connection_t *heldConnection = nullptr;

// libxcb's own connect, with the display parsing and the authorisation Qt's xcb plug-in uses;
// no Xlib, so a display that cannot be opened gives an error value, never an exit.
bool xServerAnswers(const std::string &display) {
    xcb_connection_t *connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    releaseDisplayCheck();
    heldConnection = connection;
    return true;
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

// The names of the platform plug-ins, in lower case, from their metadata, as Qt finds them;
// the metadata is read from the file without loading the library.
std::vector<std::string> pluginNames() {
    std::vector<std::string> names;
    for (const QString &folder : pluginFolders()) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList(QDir::Files)) {
            const QJsonObject meta = QPluginLoader(dir.filePath(file)).metaData();
            const QJsonArray keys = meta.value(QStringLiteral("MetaData"))
                                        .toObject()
                                        .value(QStringLiteral("Keys"))
                                        .toArray();
            for (const QJsonValue &key : keys) {
                names.push_back(key.toString().toLower().toStdString());
            }
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool hasPlugin(const std::string &platform) {
    const std::vector<std::string> names = pluginNames();
    return std::find(names.begin(), names.end(),
                     QString::fromStdString(platform).toLower().toStdString()) != names.end();
}

} // namespace

Environment processEnvironment() {
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"),
            variable("WAYLAND_DISPLAY"), variable("WAYLAND_SOCKET"),
            variable("XDG_RUNTIME_DIR"), variable("DBUS_SESSION_BUS_ADDRESS")};
}

Probes machineProbes() {
    return {xServerAnswers, compositorAnswers, hasPlugin, pluginNames};
}

void releaseDisplayCheck() {
    if (heldConnection != nullptr) {
        xcb_disconnect(heldConnection);
        heldConnection = nullptr;
    }
}

int freeDescriptors(int atMost) {
    // The root folder is always there to be opened; only a full descriptor table counts.
    std::vector<int> opened;
    int free = atMost;
    while (static_cast<int>(opened.size()) < atMost) {
        const int fd = open("/", O_PATH | O_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                free = static_cast<int>(opened.size());
            }
            break;
        }
        opened.push_back(fd);
    }
    for (const int fd : opened) {
        close(fd);
    }
    return free;
}

long descriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return -1;
    }
    return static_cast<long>(limit.rlim_cur);
}

} // namespace launch
