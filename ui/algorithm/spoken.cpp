// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the main window tells a screen reader. The strips draw pictures only, so the cell strips
// get an accessible text of their own, the characters they show, with a name saying which line
// each shows and a description with the characters and their number; the search state holds
// the words for the last press. The two panels are panes, which a screen reader's review walks
// into (a plain frame would be taken for the top of a window). Nothing here changes what is
// drawn.

#include "algorithm.h"

#include "ui_algorithm.h"

#include "image.h"
#include "notice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>

#include <utility>

namespace {

// The characters a cell strip shows, kept on the strip for its accessible interface.
constexpr char stripTextProperty[] = "bmStripText";
// Marks a panel that holds other controls, for its accessible interface.
constexpr char paneProperty[] = "bmPane";

QString stripText(const QWidget *strip) {
    return strip->property(stripTextProperty).toString();
}

// A cell strip as a read-only line of text: one character a cell.
class StripAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit StripAccessible(QWidget *strip) : QAccessibleWidget(strip, QAccessible::StaticText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    using QAccessibleWidget::text;

    QString text(int startOffset, int endOffset) const override {
        return stripText(widget()).mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(stripText(widget()).size()); }
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount()) {
            return {};
        }
        const QRect cell = cellOutline(offset);
        return QRect(widget()->mapToGlobal(cell.topLeft()), cell.size());
    }
    int offsetAtPoint(const QPoint &point) const override {
        const QPoint local = widget()->mapFromGlobal(point);
        for (int offset = 0; offset < characterCount(); ++offset) {
            if (cellOutline(offset).contains(local)) {
                return offset;
            }
        }
        return -1;
    }

    // Nothing to select, no caret, nothing to scroll.
    void selection(int, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

QAccessibleInterface *stripInterface(const QString &, QObject *object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto *widget = static_cast<QWidget *>(object);
    if (object->property(stripTextProperty).isValid()) {
        return new StripAccessible(widget);
    }
    if (object->property(paneProperty).isValid()) {
        return new QAccessibleWidget(widget, QAccessible::Pane);
    }
    return nullptr;
}

// Drops an interface made for the widget before it was marked, so that the next one asked for
// comes from the factory.
void forgetInterface(QWidget *widget) {
    if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

} // namespace

void TForm1::nameSurfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(stripInterface);
        return true;
    }();
    Q_UNUSED(installed);
    for (TImage *strip : {strin, subs}) {
        strip->setProperty(stripTextProperty, QString());
        forgetInterface(strip);
    }
    for (QFrame *panel : {Panel1, Panel2}) {
        panel->setProperty(paneProperty, true);
        forgetInterface(panel);
    }
    notice = new TNotice(ui->clientArea);
    strin->setAccessibleName(QStringLiteral("Input line"));
    subs->setAccessibleName(QStringLiteral("Search line"));
    Panel1->setAccessibleName(QStringLiteral("Search state"));
}

void TForm1::setStripText(TImage *strip, const std::string &characters, const std::string &words) {
    const QString before = stripText(strip);
    const QString after = QString::fromStdString(characters);
    if (before != after) {
        strip->setProperty(stripTextProperty, after);
        QAccessibleTextUpdateEvent event(strip, 0, before, after);
        QAccessible::updateAccessibility(&event);
    }
    strip->setAccessibleDescription(QString::fromStdString(words));
}

void TForm1::announce(const std::string &words, Told told) {
    const QString text = QString::fromStdString(words);
    Panel1->setAccessibleDescription(text);
    // The focused control keeps the words of a press as its description, for a screen reader's
    // "where am I", as long as the search goes on there. Words that end a search, and those of
    // accepted lines, are told once: the focus is then on Settings, whose description would be
    // read again each time the focus comes back to it. The control told before gives its words
    // back, so that moving to it later does not read an old step.
    QWidget *keeper = told == Told::kept ? focusWidget() : nullptr;
    if (announced && announced != keeper) {
        announced->setAccessibleDescription(QString());
    }
    announced = keeper;
    if (keeper) {
        // The same words twice in a row still make a change to speak.
        if (keeper->accessibleDescription() == text) {
            keeper->setAccessibleDescription(QString());
        }
        keeper->setAccessibleDescription(text);
        if (descriptionChangesSpoken()) {
            return;
        }
    }
    // A screen reader speaks the window and its focused control when the window becomes
    // active again, after a message box or dialog, and stops any speech under way for it:
    // words told before that would be cut off.
    if (isActiveWindow()) {
        notice->tell(text);
    } else {
        untold = text;
    }
}

void TForm1::tellUntold() {
    if (!untold.isEmpty()) {
        notice->tell(std::exchange(untold, QString()));
    }
}
