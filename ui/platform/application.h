// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

// What the program as a whole provides to its windows: its title and its immediate end.
namespace application {

// The application title: it captions every message box.
QString title();
void setTitle(const QString &title);

// Ends the process at once with the given status, running no further handler.
void halt(int status);

// Tests replace the end of the process; an empty hook restores it. Returns the hook that was in
// place, for the test to put back.
std::function<void(int)> setHaltHook(std::function<void(int)> hook);

} // namespace application
