// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace application {

namespace {

// Keeps the program title and the end-of-process hook in function-local statics, built on first
// use; halt hands its status to the hook when one is set, else ends the process itself.
QString &titleText() {
    static QString text;
    return text;
}

std::function<void(int)> &haltHook() {
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

QString title() {
    return titleText();
}

void setTitle(const QString &title) {
    titleText() = title;
}

void halt(int status) {
    if (haltHook()) {
        haltHook()(status);
        return;
    }
    // Flushes every C stdio stream, since _Exit skips that.
    std::fflush(nullptr);
    std::_Exit(status);
}

std::function<void(int)> setHaltHook(std::function<void(int)> hook) {
    return std::exchange(haltHook(), std::move(hook));
}

} // namespace application
