// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the main window tells a screen reader. The strips draw pictures only, so their accessible
// names say which line each shows and their descriptions hold the characters; the search state
// holds the words for the last press. Nothing here changes what is drawn.

#include "algorithm.h"

#include "image.h"

#include <QFrame>

void TForm1::nameSurfaces() {
    strin->setAccessibleName(QStringLiteral("Input line"));
    subs->setAccessibleName(QStringLiteral("Search line"));
    Panel1->setAccessibleName(QStringLiteral("Search state"));
}

void TForm1::announce(const std::string &words) {
    const QString text = QString::fromStdString(words);
    Panel1->setAccessibleDescription(text);
    // A screen reader speaks a changed description of the object with the focus, the button
    // just pressed as a rule. The control told before gives its words back, so that moving to
    // it later does not read an old step.
    QWidget *target = focusWidget();
    if (announced && announced != target) {
        announced->setAccessibleDescription(QString());
    }
    announced = target;
    if (!target) {
        return;
    }
    // The same words twice in a row still make a change to speak.
    if (target->accessibleDescription() == text) {
        target->setAccessibleDescription(QString());
    }
    target->setAccessibleDescription(text);
}
