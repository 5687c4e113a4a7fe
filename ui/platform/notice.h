// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QWidget>

// Words for a screen reader to speak now. A notice is a tiny accessible object of the
// Notification role; tell() gives it the words and shows it anew, and AT-SPI screen readers
// (Orca) speak a notification as it is shown: its name, which holds the words. It draws nothing
// and takes neither the focus nor the mouse.
// Whether a screen reader speaks a change of the focused control's description by itself.
// From Qt 6.5 on the AT-SPI bridge sends the new text with the change, and Orca speaks it; Qt
// 6.4 sends the object instead, which Orca cannot speak, so words that must be heard at once
// go to a notice as well. setDescriptionChangesSpoken() overrides the answer (for tests);
// clearDescriptionChangesSpoken() returns to Qt's version.
bool descriptionChangesSpoken();
void setDescriptionChangesSpoken(bool spoken);
void clearDescriptionChangesSpoken();

class TNotice : public QWidget {
    Q_OBJECT

public:
    explicit TNotice(QWidget *parent);

    // Shows the notice with these words; the same words again are told again.
    void tell(const QString &words);
    // The words last told.
    const QString &words() const { return told; }

private:
    QString told;
};
