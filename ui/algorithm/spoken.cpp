// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the main window tells a screen reader. The strips draw pictures only, so the cell strips
// get an accessible text of their own, the characters they show, with a name saying which line
// each shows and a description with the characters and their number; the search state holds
// the words for the last press. Nothing here changes what is drawn.

#include "algorithm.h"

#include "image.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>

namespace {

// The characters a cell strip shows, kept on the strip for its accessible interface.
constexpr char stripTextProperty[] = "bmStripText";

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
    if (object && object->isWidgetType() && object->property(stripTextProperty).isValid()) {
        return new StripAccessible(static_cast<QWidget *>(object));
    }
    return nullptr;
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
        // An interface made for the strip before it was marked as one is not a text.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(strip);
        if (iface && !iface->textInterface()) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        }
    }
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
