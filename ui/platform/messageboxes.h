// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "failure.h"

#include <QString>

#include <functional>

// Modal message boxes, captioned with the application title and closed with "OK".

enum class BoxKind {
    Message, // the program's own messages: no icon
    Error,   // the application's error handler: the stop icon
};

// A plain message in a box without an icon; returns once the user has closed it.
void ShowMessage(const QString &text);

// The application's error handler: shows the failure's text, with a full stop added when its
// last character sorts after the full stop, in a box with the stop icon.
void handleFailure(const Failure &failure);

// The failure text as the error handler shows it.
QString withFullStop(const QString &text);

// Tests receive each box here instead of it being shown; an empty hook restores the boxes.
using MessageBoxHook =
    std::function<void(BoxKind kind, const QString &caption, const QString &text)>;
void setMessageBoxHook(MessageBoxHook hook);
