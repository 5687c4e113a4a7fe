// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messageboxes.h"

#include "application.h"
#include "placement.h"
#include "sparedescriptors.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextLayout>

#include <algorithm>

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

// The lines a paragraph takes at most width pixels wide: broken between words where it can,
// inside a word where a word alone is wider.
QStringList wrappedParagraph(const QString &paragraph, const QFont &font, int width) {
    if (paragraph.isEmpty()) {
        return {QString()};
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString text = paragraph.mid(line.textStart(), line.textLength());
        // The spaces at a break are not shown; they would only widen the box.
        while (text.size() > 1 && text.back() == QLatin1Char(' ')) {
            text.chop(1);
        }
        lines << text;
    }
    layout.endLayout();
    return lines;
}

// The paragraph with the most lines loses excess lines and one more: what is left of it ends in
// an ellipsis and is followed by a line giving the paragraph's full length in characters.
void shorten(QList<QStringList> &paragraphs, const QStringList &source, int excess,
             const QFontMetrics &metrics, int width) {
    qsizetype longest = 0;
    for (qsizetype i = 1; i < paragraphs.size(); ++i) {
        if (paragraphs[i].size() > paragraphs[longest].size()) {
            longest = i;
        }
    }
    QStringList &lines = paragraphs[longest];
    // One line more goes for the length.
    const qsizetype keep = std::max<qsizetype>(1, lines.size() - excess - 1);
    const QString ellipsis(QChar(0x2026));
    lines.resize(keep);
    QString &last = lines.back();
    while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > width) {
        last.chop(1);
    }
    last += ellipsis;
    lines << QStringLiteral("(%1 characters)").arg(source[longest].size());
}

QString joined(const QList<QStringList> &paragraphs) {
    QStringList lines;
    for (const QStringList &p : paragraphs) {
        lines << p;
    }
    return lines.join(QLatin1Char('\n'));
}

// A box laid out and placed from what it finally shows: the text wrapped to at most half the
// screen's width, no taller than the screen, then centred on it. Qt sizes a message box only
// when it is shown, so all of this runs in the first show event, before the box is mapped.
class ReportBox : public QMessageBox {
public:
    ReportBox(Icon icon, const QString &caption, const QString &text, QWidget *parent)
        : QMessageBox(icon, caption, text, QMessageBox::NoButton, parent), source(text) {}

protected:
    void showEvent(QShowEvent *event) override {
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) {
            fitToScreen();
            placement::centreOnScreen(this);
        }
    }

    bool event(QEvent *event) override {
        // Qt lays a message box out again at each layout request, by its own rules; once this
        // box is fitted its layout stays as it is.
        if (fitted && event->type() == QEvent::LayoutRequest) {
            return true;
        }
        return QMessageBox::event(event);
    }

private:
    void fitToScreen() {
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        const QScreen *screen = placement::screenFor(this);
        if (!label || !screen || !layout()) {
            return;
        }
        const QRect area = screen->availableGeometry();
        const int width = std::max(1, area.width() / 2);
        const QStringList sourceParagraphs = source.split(QLatin1Char('\n'));
        QList<QStringList> paragraphs;
        for (const QString &p : sourceParagraphs) {
            paragraphs << wrappedParagraph(p, label->font(), width);
        }
        // The breaks are in the text now: the label must not wrap it again.
        label->setWordWrap(false);
        const QMargins frame = placement::expectedFrameMargins(this);
        const int spacing = std::max(1, label->fontMetrics().lineSpacing());
        for (int attempt = 0; attempt < 8; ++attempt) {
            label->setText(joined(paragraphs));
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            layout()->invalidate();
            layout()->activate();
            // Wide enough for the caption too, as far as the screen allows.
            const int caption = fontMetrics().horizontalAdvance(windowTitle()) + 50;
            QSize size = layout()->totalSizeHint();
            size.setWidth(std::max(size.width(), std::min(caption, area.width())));
            setFixedSize(size);
            const int excess = size.height() + frame.top() + frame.bottom() - area.height();
            if (excess <= 0) {
                break;
            }
            shorten(paragraphs, sourceParagraphs, (excess + spacing - 1) / spacing,
                    label->fontMetrics(), width);
        }
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        fitted = true;
    }

    QString source;
    bool fitted = false;
};

// The box's owner: the active window, else the main window; the box stays in front of it.
QWidget *owner() {
    if (QWidget *active = QApplication::activeModalWidget()) {
        return active;
    }
    if (QWidget *active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

void showBox(BoxKind kind, const QString &text) {
    const QString caption = application::title();
    if (hook()) {
        hook()(kind, caption, text);
        return;
    }
    // The box may report that the descriptors are used up: give Qt the reserve to draw it.
    const spareDescriptors::Released released;
    ReportBox box(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                  displayed(text), owner());
    box.setTextFormat(Qt::PlainText);
    if (auto *icon = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"))) {
        icon->setAccessibleName(kind == BoxKind::Error ? QStringLiteral("Stop") : QString());
    }
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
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
