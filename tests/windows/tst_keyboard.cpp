// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window worked from the keyboard, and its handlers asked to run while one of them
// still waits in a modal box: by a call, a click, a menu item or an accessibility action.

#include "about.h"
#include "accepting.h"
#include "algorithm.h"
#include "application.h"
#include "messageboxes.h"
#include "settings.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

struct StateSeen {
    std::int32_t Shift;
    std::int32_t CmpIndex;
    bool Shown;
    bool operator==(const StateSeen &) const = default;
};

StateSeen seen() {
    const SearchState &s = searchState();
    return {s.Shift, s.CmpIndex, s.Shown};
}

void closeModal(QWidget *modal) {
    if (auto *box = qobject_cast<QMessageBox *>(modal); box && !box->buttons().isEmpty()) {
        box->buttons().constFirst()->click();
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

void press(QWidget *widget) {
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (face && face->actionInterface()) {
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
}

// The program's three windows as start-up makes them, in a working directory with the
// shipped files.
struct Windows {
    TForm1 Form1;
    TForm4 Form4{&Form1};
    TForm2 Form2{&Form1};
    Windows() { Form1.setDialogs(&Form2, &Form4); }
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Windows> windows;

    TForm1 &form() { return windows->Form1; }
    void acceptLines(const std::string &input, const std::string &search);

private slots:
    void initTestCase();
    void init();
    void cleanup() { windows.reset(); }
    void focusGoesToSettings_data();
    void focusGoesToSettings();
    void handlersRefusedWhileABoxIsOpen_data();
    void handlersRefusedWhileABoxIsOpen();
};

void KeyboardTest::initTestCase() {
    QVERIFY(QDir::setCurrent(QStringLiteral(BM_DATA_DIR)));
    application::setTitle(QStringLiteral("Visualizer title"));
    application::setHaltHook([](int status) {
        QTest::qFail(qPrintable(QStringLiteral("the program ended with status %1").arg(status)),
                     __FILE__, __LINE__);
    });
}

void KeyboardTest::init() {
    setMessageBoxHook({});
    windows = std::make_unique<Windows>();
    form().show();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    QCoreApplication::processEvents();
}

void KeyboardTest::acceptLines(const std::string &input, const std::string &search) {
    testsupport::acceptLines(windows->Form2, input, search);
    QVERIFY(form().step->isEnabled());
}

void KeyboardTest::focusGoesToSettings_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("spaces"); // presses until the outcome box
    QTest::newRow("Step, pressed with Space through the search") << "step" << 17;
    QTest::newRow("Search 2 find, pressed with Space") << "s2f" << 1;
}

// When a search ends, the focused search button is disabled and the focus goes to Settings,
// not along the tab chain to Exit: one more Space opens Settings instead of quitting.
void KeyboardTest::focusGoesToSettings() {
    QFETCH(QString, focused);
    QFETCH(int, spaces);
    int boxes = 0;
    setMessageBoxHook([&boxes](BoxKind, const QString &, const QString &) { ++boxes; });
    acceptLines("here is a simple example", "example");
    auto *button = form().findChild<QPushButton *>(focused);
    QVERIFY(button);
    button->setFocus();
    for (int i = 0; i < spaces; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    QCOMPARE(boxes, 1);
    QVERIFY(!form().step->isEnabled());
    QCOMPARE(form().focusWidget(), form().Button3);

    // The tab order is still Step, Search 2 find, Exit, Settings.
    QList<QWidget *> order;
    QWidget *w = form().step;
    do {
        if (qobject_cast<QPushButton *>(w)) {
            order << w;
        }
        w = w->nextInFocusChain();
    } while (w != form().step);
    const QList<QWidget *> expected{form().step, form().s2f, form().exitb, form().Button3};
    QCOMPARE(order, expected);

    // Space on Settings opens the dialog; it is closed again from a timer.
    bool opened = false;
    QTimer::singleShot(50, &form(), [this, &opened] {
        opened = windows->Form2.isVisible();
        windows->Form2.reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(opened);
    setMessageBoxHook({});
}

void KeyboardTest::handlersRefusedWhileABoxIsOpen_data() {
    QTest::addColumn<std::function<void(TForm1 &)>>("poke");
    using Poke = std::function<void(TForm1 &)>;
    QTest::newRow("stepClick called") << Poke([](TForm1 &f) { f.stepClick(); });
    QTest::newRow("s2fClick called") << Poke([](TForm1 &f) { f.s2fClick(); });
    QTest::newRow("Button3Click called") << Poke([](TForm1 &f) { f.Button3Click(); });
    QTest::newRow("N5Click called") << Poke([](TForm1 &f) { f.N5Click(); });
    QTest::newRow("N3Click called") << Poke([](TForm1 &f) { f.N3Click(); });
    QTest::newRow("Step clicked") << Poke([](TForm1 &f) { f.step->click(); });
    QTest::newRow("Settings clicked") << Poke([](TForm1 &f) { f.Button3->click(); });
    QTest::newRow("Help > About... triggered") << Poke([](TForm1 &f) { f.N5->trigger(); });
    QTest::newRow("File > Exit triggered") << Poke([](TForm1 &f) { f.N3->trigger(); });
    QTest::newRow("Step pressed by accessibility") << Poke([](TForm1 &f) { press(f.step); });
    QTest::newRow("Search 2 find pressed by accessibility")
        << Poke([](TForm1 &f) { press(f.s2f); });
    QTest::newRow("Settings pressed by accessibility") << Poke([](TForm1 &f) { press(f.Button3); });
}

// While the outcome box of the last Step is open, each way of asking for a handler does nothing: no
// second box or dialog, the search state and the window as they were.
void KeyboardTest::handlersRefusedWhileABoxIsOpen() {
    QFETCH(std::function<void(TForm1 &)>, poke);
    acceptLines("here is a simple example", "example");
    for (int i = 0; i < 16; ++i) { // the next press finds it
        form().stepClick();
    }

    QPointer<QWidget> first;
    QStringList others; // every other modal window seen while the box was open
    bool poked = false;
    bool gaveUp = false;
    StateSeen before{}, after{};
    QElapsedTimer clock;
    clock.start();
    QTimer watcher;
    watcher.setInterval(20);
    connect(&watcher, &QTimer::timeout, &form(), [&] {
        QWidget *top = QApplication::activeModalWidget();
        if (!first) {
            if (qobject_cast<QMessageBox *>(top)) {
                first = top;
                QTimer::singleShot(0, &form(), [&] {
                    before = seen();
                    poke(form());
                    // An accessibility press clicks after a short animation.
                    QTest::qWait(300);
                    after = seen();
                    poked = true;
                });
            } else if (clock.elapsed() > 5000) {
                gaveUp = true;
                watcher.stop();
                if (top) {
                    closeModal(top);
                }
            }
            return;
        }
        if (top && top != first) {
            others << QString::fromLatin1(top->metaObject()->className()) + QLatin1Char(' ') +
                          top->windowTitle();
            closeModal(top);
        } else if (poked && top == first) {
            closeModal(top);
            watcher.stop();
        } else if (clock.elapsed() > 10000) {
            gaveUp = true;
            watcher.stop();
            if (top) {
                closeModal(top);
            }
        }
    });
    watcher.start();
    form().stepClick();
    watcher.stop();

    QVERIFY2(!gaveUp, "no outcome box was seen, or it could not be closed");
    QVERIFY(poked);
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QStringLiteral(", "))));
    QCOMPARE(after, before);
    QVERIFY(form().isVisible());
    // The outcome was reported once, and the search ended as usual.
    QVERIFY(!form().step->isEnabled());
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
