// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startguard.h"

#include <QByteArray>
#include <QList>
#include <QMessageLogContext>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace {

struct Held {
    QtMsgType type;
    QByteArray category;
    QString message;
};

std::string platformName;
QtMessageHandler previous = nullptr;
QList<Held> held;

QString firstLine(const QString &text) {
    return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The reason for the failure: the fatal message, or a warning just before it that says the
// same with more ("Could not open DRM device /dev/dri/card0 (No such file or directory)"); when
// it is only Qt's word that no plug-in could start, the plug-in's own last word before it
// ("could not connect to display :1").
QString reasonFor(const QString &fatal) {
    if (!fatal.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        const QString reason = firstLine(fatal);
        if (!held.isEmpty() && firstLine(held.last().message).startsWith(reason)) {
            return firstLine(held.last().message);
        }
        return reason;
    }
    for (auto it = held.crbegin(); it != held.crend(); ++it) {
        if (it->category != "qt.qpa.plugin" && !firstLine(it->message).isEmpty()) {
            return firstLine(it->message);
        }
    }
    return firstLine(fatal);
}

void guard(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtFatalMsg) {
        held.append({type, QByteArray(context.category ? context.category : ""), message});
        return;
    }
    const QString line = QStringLiteral("bm-visualizer: the platform \"%1\" cannot start: %2\n")
                             .arg(QString::fromStdString(platformName), reasonFor(message));
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
    // Qt is half-built: no destructors, no atexit handlers.
    _exit(1);
}

} // namespace

StartGuard::StartGuard(const std::string &platform) {
    platformName = platform;
    held.clear();
    previous = qInstallMessageHandler(guard);
}

StartGuard::~StartGuard() {
    qInstallMessageHandler(previous);
    const QList<Held> messages = std::move(held);
    held.clear();
    for (const Held &m : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        if (previous != nullptr) {
            previous(m.type, context, m.message);
        } else {
            qt_message_output(m.type, context, m.message);
        }
    }
}
