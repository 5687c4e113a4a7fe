// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "messageboxes.h"

#include <QElapsedTimer>
#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

// Message boxes in tests: taken by the message-box layer's hook, or shown for real and closed.
namespace testsupport {

// A box the program asked for, as the hook received it.
struct Box {
    BoxKind kind;
    QString caption;
    QString text;
};

// Takes every box through the hook while it lives, in order, instead of showing it; onBox, if
// set, runs as each box arrives (while the program waits for the box to close). Restores the
// real boxes when it ends.
class BoxLog {
public:
    BoxLog();
    ~BoxLog();
    BoxLog(const BoxLog &) = delete;
    BoxLog &operator=(const BoxLog &) = delete;

    QList<Box> boxes;
    std::function<void(const Box &)> onBox;
};

// What a real message box showed.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QRect frame;              // on the screen, while it was up
    QFont textFont;           // of its text
    QWidget *owner = nullptr; // the window it was shown for
};

// From its creation on, closes every real message box that runs its modal loop, with the box's
// first button, and writes down what it showed. When waiting is given and no box has come
// within it, it closes whatever modal window is up instead, so that no exec() stays blocked,
// and says so in gaveUp().
class BoxCloser : public QObject {
public:
    explicit BoxCloser(std::optional<int> waitingMs = std::nullopt);

    QList<SeenBox> seen;
    bool gaveUp() const { return gaveUp_; }

private:
    void poll();

    QTimer timer;
    QElapsedTimer sinceStart;
    std::optional<int> waitingMs;
    bool gaveUp_ = false;
};

// Runs show, which should open one real message box, closes that box and returns what it showed;
// nothing if no box came within a few seconds (any other modal window is then closed, so show
// returns). Callers fail the test at once on nothing.
std::optional<SeenBox> closeBoxShownBy(const std::function<void()> &show);

} // namespace testsupport
