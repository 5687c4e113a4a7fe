// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messageboxes.h"

#include "application.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

MessageBoxHook &hook() {
    static MessageBoxHook h;
    return h;
}

// Line ends as the box shows them: LF CR, CR LF and a lone CR each break the line once.
QString displayed(QString text) {
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void showBox(BoxKind kind, const QString &text) {
    const QString caption = application::title();
    if (hook()) {
        hook()(kind, caption, text);
        return;
    }
    QMessageBox box(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                    displayed(text), QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // Centred on the screen, whichever window is active.
    box.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
    box.exec();
}

} // namespace

void ShowMessage(const QString &text) {
    showBox(BoxKind::Message, text);
}

QString withFullStop(const QString &text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) {
        return text + QLatin1Char('.');
    }
    return text;
}

void handleFailure(const Failure &failure) {
    showBox(BoxKind::Error, withFullStop(failure.text));
}

void setMessageBoxHook(MessageBoxHook hook_) {
    hook() = std::move(hook_);
}
