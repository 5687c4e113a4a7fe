// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the windows tell a screen reader: names, descriptions and relations, read through Qt's
// accessibility interfaces. The events that carry them to a screen reader need a platform with
// an accessibility bridge: tests/e2e/accessibility.py listens for them over AT-SPI.

#include "about.h"
#include "accepting.h"
#include "algorithm.h"
#include "application.h"
#include "boxes.h"
#include "image.h"
#include "notice.h"
#include "settings.h"
#include "workdir.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <QTest>
#include <optional>
#include <utility>

namespace {

const QString cleared = QStringLiteral(
    "Display cleared. Step and Search 2 find are off until Settings is accepted again.");

QString textOf(QObject *object, QAccessible::Text kind) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(kind) : QStringLiteral("(no interface)");
}

// The words of each showing of the main window's notice: showing it sends the accessibility
// event (ObjectShow) on which a screen reader speaks a notification. (The offscreen platform
// has no accessibility bridge, so the event itself cannot be watched here; the screen-reader
// tests in tests/e2e hear it.)
class NoticeWatch : public QObject {
public:
    explicit NoticeWatch(TForm1 *form) : notice(form->findChild<TNotice *>()) {
        if (notice) {
            notice->installEventFilter(this);
        }
    }
    QStringList take() { return std::exchange(shown, {}); }
    TNotice *notice;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            shown << notice->words();
        }
        return false;
    }

private:
    QStringList shown;
};

} // namespace

class AccessibleTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::optional<testsupport::BoxLog> boxes;
    int reports() const { return static_cast<int>(boxes->boxes.size()); }

    std::unique_ptr<TForm1> start(const std::string &input, const std::string &search);

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stripsNamed();
    void stepPresses_data();
    void stepPresses();
    void fullRun_data();
    void fullRun();
    void onlyTheFocusedControlSpeaks();
    void spokenOnceWhereDescriptionsSpeak_data();
    void spokenOnceWhereDescriptionsSpeak();
    void toldOnceTheWindowIsActive();
    void settingsLabels();
    void aboutIcon();
};

void AccessibleTest::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(testsupport::enterWorkingDirectory(dir.path()));
    application::setTitle(QStringLiteral("Visualizer title"));
}

void AccessibleTest::init() {
    boxes.emplace();
}

void AccessibleTest::cleanup() {
    clearDescriptionChangesSpoken();
    boxes.reset();
}

// A shown, active main window with the lines accepted through the Settings dialog, the focus
// on Step.
std::unique_ptr<TForm1> AccessibleTest::start(const std::string &input, const std::string &search) {
    auto form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) {
        qWarning("the main window did not become active");
    }
    QCoreApplication::processEvents();
    TForm2 settings(form.get());
    testsupport::acceptLines(settings, input, search);
    form->step->setFocus();
    return form;
}

void AccessibleTest::stripsNamed() {
    const auto form = start("here is a simple example", "example");
    QCOMPARE(textOf(form->strin, QAccessible::Name), QStringLiteral("Input line"));
    QCOMPARE(textOf(form->subs, QAccessible::Name), QStringLiteral("Search line"));
    QCOMPARE(textOf(form->strin, QAccessible::Description),
             QStringLiteral("here is a simple example, 24 characters"));
    QCOMPARE(textOf(form->subs, QAccessible::Description), QStringLiteral("example, 7 characters"));
    QCOMPARE(textOf(form->Panel1, QAccessible::Name), QStringLiteral("Search state"));
    // Panes, which a screen reader's review walks into; a plain frame would be taken for the
    // top of a window.
    for (QFrame *panel : {form->Panel1, form->Panel2}) {
        QCOMPARE(QAccessible::queryAccessibleInterface(panel)->role(), QAccessible::Pane);
    }

    // The cell strips are texts of one character a cell, each at its cell on the screen.
    QAccessibleInterface *input = QAccessible::queryAccessibleInterface(form->strin);
    QCOMPARE(input->role(), QAccessible::StaticText);
    QAccessibleTextInterface *text = input->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 24);
    QCOMPARE(text->text(0, 24), QStringLiteral("here is a simple example"));
    QCOMPARE(text->text(17, 24), QStringLiteral("example"));
    const QPoint origin = form->strin->mapToGlobal(QPoint(0, 0));
    QCOMPARE(text->characterRect(0), QRect(origin + QPoint(1, 15), QSize(23, 20)));
    QCOMPARE(text->characterRect(23), QRect(origin + QPoint(19 * 23 + 1, 15), QSize(23, 20)));
    QCOMPARE(text->characterRect(24), QRect());
    QCOMPARE(text->offsetAtPoint(origin + QPoint(19 * 16 + 10, 25)), 16);
    QCOMPARE(text->offsetAtPoint(origin + QPoint(19 * 30, 25)), -1);
    QCOMPARE(QAccessible::queryAccessibleInterface(form->subs)->textInterface()->text(0, 7),
             QStringLiteral("example"));
    // The arrow strips hold nothing to read.
    QVERIFY(!QAccessible::queryAccessibleInterface(form->Image1)->textInterface());

    form->reset();
    QCOMPARE(text->characterCount(), 0);
    QCOMPARE(textOf(form->strin, QAccessible::Description), QString());
    QCOMPARE(textOf(form->subs, QAccessible::Description), QString());

    // One character is said as one, and a Cyrillic line as its letters.
    searchState().SearchLine = std::string(1, '\xEA'); // к
    form->DrawCellStrip(StripLine::Search, searchState().SearchLine);
    QCOMPARE(textOf(form->subs, QAccessible::Description),
             QString::fromUtf8("\xD0\xBA, 1 character"));
}

void AccessibleTest::stepPresses_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("reportsAfter");

    const QByteArray in = "here is a simple example";
    const QByteArray se = "example";
    QTest::newRow("1: mismatch, no such character")
        << in << se << 1
        << "Arrows cleared, Shift 0. Input position 7 against search position 7: s against e, "
           "not equal. Next press: no s left of position 7: Shift 0 to 7."
        << 0;
    QTest::newRow("2: mismatch, the character further left")
        << in << se << 2
        << "Arrows cleared, Shift 7. Input position 14 against search position 7: p against e, "
           "not equal. Next press: p at position 5: Shift 7 to 9."
        << 0;
    QTest::newRow("3: first match shown")
        << in << se << 3
        << "Arrows cleared, Shift 9. Input position 16 against search position 7: e against e, "
           "equal. The first comparison of this alignment is shown."
        << 0;
    QTest::newRow("4: match, moving left")
        << in << se << 4
        << "Input position 16 against search position 7: e against e, equal. "
           "Next: input position 15 against search position 6."
        << 0;
    QTest::newRow("8: mismatch inside the line")
        << in << se << 8
        << "Input position 12 against search position 3: i against a, not equal. "
           "Next press: no i left of position 3: Shift 9 to 12."
        << 0;
    QTest::newRow("9: after the shift")
        << in << se << 9
        << "Arrows cleared, Shift 12. Input position 19 against search position 7: x against e, "
           "not equal. Next press: x at position 2: Shift 12 to 17."
        << 0;
    QTest::newRow("17: found, display cleared")
        << in << se << 17
        << "Input position 18 against search position 1: e against e, equal. Substring was "
           "found. Congratulations! " +
               cleared
        << 1;
    QTest::newRow("search line longer than the input")
        << QByteArray("ab") << QByteArray("abc") << 1
        << "Substring not found. I present my condolences. The search line does not fit: it would "
           "end at position 3 of 2. " +
               cleared
        << 1;
    QTest::newRow("search line no longer fits")
        << QByteArray("abcd") << QByteArray("xy") << 3
        << "Substring not found. I present my condolences. The search line no longer fits: it "
           "would end at position 6 of 4. " +
               cleared
        << 1;
    QTest::newRow("a space told as ' '")
        << QByteArray("a b") << QByteArray("x") << 2
        << "Arrows cleared, Shift 1. Input position 2 against search position 1: ' ' against "
           "x, not equal. Next press: no ' ' left of position 1: Shift 1 to 2."
        << 0;
}

void AccessibleTest::stepPresses() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, search);
    QFETCH(int, presses);
    QFETCH(QString, words);
    QFETCH(int, reportsAfter);

    const auto form = start(input.toStdString(), search.toStdString());
    NoticeWatch notices(form.get());
    for (int i = 1; i < presses; ++i) {
        form->step->click();
    }
    form->step->click();
    QCOMPARE(reports(), reportsAfter);
    QCOMPARE(textOf(form->Panel1, QAccessible::Description), words);
    // Spoken at once: a notification shown with the words, once for the last press.
    const QStringList told = notices.take();
    QCOMPARE(told.size(), presses);
    QCOMPARE(told.last(), words);
    QVERIFY(notices.notice->isHidden());
    if (reportsAfter == 0) {
        // Step keeps the words, for "where am I".
        QCOMPARE(form->focusWidget(), static_cast<QWidget *>(form->step));
        QCOMPARE(textOf(form->step, QAccessible::Description), words);
    } else {
        // The search ended: the focus went to Settings, which would read the words again each
        // time the focus comes back to it. Nothing keeps them but the search state.
        QCOMPARE(form->focusWidget(), static_cast<QWidget *>(form->Button3));
        QCOMPARE(textOf(form->Button3, QAccessible::Description), QString());
        QCOMPARE(textOf(form->step, QAccessible::Description), QString());
    }
}

void AccessibleTest::fullRun_data() {
    QTest::addColumn<int>("stepsFirst");
    QTest::addColumn<QString>("words");
    QTest::newRow("from the start")
        << 0
        << "Search 2 find: 15 comparisons, Shift 0, then 7, 9, 12 and 17. Substring was found. "
           "Congratulations! " +
               cleared;
    QTest::newRow("after 9 steps")
        << 9 << "Search 2 find: 7 comparisons. Substring was found. Congratulations! " + cleared;
}

void AccessibleTest::fullRun() {
    QFETCH(int, stepsFirst);
    QFETCH(QString, words);
    const auto form = start("here is a simple example", "example");
    for (int i = 0; i < stepsFirst; ++i) {
        form->step->click();
    }
    form->s2f->setFocus();
    NoticeWatch notices(form.get());
    form->s2f->click();
    QCOMPARE(reports(), 1);
    QCOMPARE(form->focusWidget(), static_cast<QWidget *>(form->Button3));
    QCOMPARE(notices.take(), QStringList{words});
    for (QWidget *control :
         {static_cast<QWidget *>(form->Button3), static_cast<QWidget *>(form->s2f),
          static_cast<QWidget *>(form->step)}) {
        QCOMPARE(textOf(control, QAccessible::Description), QString());
    }
    QCOMPARE(textOf(form->Panel1, QAccessible::Description), words);
}

void AccessibleTest::onlyTheFocusedControlSpeaks() {
    const auto form = start("here is a simple example", "example");
    form->step->click();
    QVERIFY(!textOf(form->step, QAccessible::Description).isEmpty());
    // Moving on to another control takes the old words off the one before.
    form->s2f->setFocus();
    form->step->click();
    QCOMPARE(textOf(form->step, QAccessible::Description), QString());
    QVERIFY(textOf(form->s2f, QAccessible::Description).startsWith("Arrows cleared, Shift 7."));
    // Nothing else in the window took the words.
    for (QWidget *other :
         {static_cast<QWidget *>(form->exitb), static_cast<QWidget *>(form->Button3),
          static_cast<QWidget *>(form->strin), static_cast<QWidget *>(form->subs)}) {
        QVERIFY2(!textOf(other, QAccessible::Description).startsWith("Arrows"),
                 qPrintable(other->objectName()));
    }
}

void AccessibleTest::spokenOnceWhereDescriptionsSpeak_data() {
    QTest::addColumn<bool>("descriptionsSpoken");
    QTest::newRow("Qt 6.4: the description change is not spoken") << false;
    QTest::newRow("a Qt that sends the new description") << true;
}

// Each press is spoken once whatever the bridge makes of a description change: where a screen
// reader speaks the focused control's new description, no notice repeats it; where it cannot,
// the notice speaks. The words that end a search always come as a notice alone.
void AccessibleTest::spokenOnceWhereDescriptionsSpeak() {
    QFETCH(bool, descriptionsSpoken);
    setDescriptionChangesSpoken(descriptionsSpoken);
    const auto form = start("abcd", "xy");
    NoticeWatch notices(form.get());
    form->step->click();
    const QString first = textOf(form->Panel1, QAccessible::Description);
    QVERIFY(first.startsWith("Arrows cleared, Shift 0."));
    QCOMPARE(textOf(form->step, QAccessible::Description), first);
    QCOMPARE(notices.take(), descriptionsSpoken ? QStringList() : QStringList{first});

    form->step->click();
    form->step->click();
    const QString last = textOf(form->Panel1, QAccessible::Description);
    QVERIFY(last.endsWith(cleared));
    QCOMPARE(reports(), 1);
    QCOMPARE(notices.take().last(), last);
    QCOMPARE(textOf(form->Button3, QAccessible::Description), QString());
}

// Words told while another window is active (a message box or the Settings dialog just
// closing) wait for the main window: a screen reader speaks the window and its focused
// control when it becomes active, and would cut off words told before.
void AccessibleTest::toldOnceTheWindowIsActive() {
    const auto form = start("here is a simple example", "example");
    NoticeWatch notices(form.get());
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->step->click();
    QCoreApplication::processEvents();
    QCOMPARE(notices.take(), QStringList());
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QStringList told;
    QTRY_VERIFY((told += notices.take()).size() == 1);
    QVERIFY(told.first().startsWith("Arrows cleared, Shift 0."));
    // Once only, however often the window becomes active again.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::qWait(20);
    QCOMPARE(notices.take(), QStringList());
}

void AccessibleTest::settingsLabels() {
    TForm1 form;
    TForm2 settings(&form);
    const QList<std::tuple<QLabel *, QLineEdit *, QString, QString>> pairs{
        {settings.Label1, settings.Edit1, "Input Line", "Input Line :"},
        {settings.Label2, settings.Edit2, "Search Line", "Search Line :"}};
    for (const auto &[label, edit, name, caption] : pairs) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(textOf(edit, QAccessible::Name), name);
        // Each pair is (other object, how it relates to this one): the label is the box's
        // Label (AT-SPI labelled-by), the box is Labelled by the label (label-for).
        const auto labels =
            QAccessible::queryAccessibleInterface(edit)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), label);
        const auto labelled =
            QAccessible::queryAccessibleInterface(label)->relations(QAccessible::Labelled);
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled.first().first->object(), edit);
    }
}

void AccessibleTest::aboutIcon() {
    TForm4 about(nullptr);
    QCOMPARE(textOf(about.image1, QAccessible::Name), QStringLiteral("Program icon: a rabbit"));
}

QTEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
