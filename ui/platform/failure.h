// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A failure raised by the platform (a file that cannot be read, a picture that is not valid).
// It travels as a result to the caller's handler boundary, which hands it to the application's
// error handler; no C++ exception ever crosses the event loop.
struct Failure {
    QString text;
};
