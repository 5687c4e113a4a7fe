// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notice.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLibraryInfo>
#include <QVersionNumber>

#include <optional>

namespace {

std::optional<bool> spokenOverride;

class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(TNotice *notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return static_cast<const TNotice *>(widget())->words();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *noticeInterface(const QString &, QObject *object) {
    if (auto *notice = qobject_cast<TNotice *>(object)) {
        return new NoticeAccessible(notice);
    }
    return nullptr;
}

} // namespace

bool descriptionChangesSpoken() {
    if (spokenOverride) {
        return *spokenOverride;
    }
    static const bool spoken = QLibraryInfo::version() >= QVersionNumber(6, 5);
    return spoken;
}

void setDescriptionChangesSpoken(bool spoken) {
    spokenOverride = spoken;
}

void clearDescriptionChangesSpoken() {
    spokenOverride.reset();
}

TNotice::TNotice(QWidget *parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(noticeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

void TNotice::tell(const QString &words) {
    told = words;
    // Appearing is what a screen reader speaks; the words stay its name for the screen reader
    // to read when it comes to speak them. Hidden at once again, the notice is never met when
    // the window is reviewed later.
    show();
    hide();
}
