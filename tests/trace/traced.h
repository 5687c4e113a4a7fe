// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "trace.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include <sstream>

// One run of the trace tool in the test process: its exit status and what it wrote.
struct Traced {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs bm-trace with args, standard input holding stdinText, as on a terminal of width columns
// (0: a file or a pipe).
inline Traced trace(const QByteArrayList &args, const QByteArray &stdinText = {}, int width = 0) {
    std::vector<std::string> argv;
    for (const QByteArray &a : args) {
        argv.push_back(a.toStdString());
    }
    std::istringstream in(stdinText.toStdString());
    std::ostringstream out;
    std::ostringstream err;
    Traced t;
    t.status = runTrace(argv, in, out, err, {}, width);
    t.out = QByteArray::fromStdString(out.str());
    t.err = QByteArray::fromStdString(err.str());
    return t;
}

// The lines of UTF-8 text, without the empty one after the last line feed.
inline QStringList linesOf(const QByteArray &text) {
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// A file's bytes, or "(missing)".
inline QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Writes bytes to a new or emptied file, failing the test when it cannot.
inline void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
