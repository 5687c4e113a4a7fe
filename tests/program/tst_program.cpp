// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up object as main uses it: what it creates, in which order, and what a failed load
// of the arrow picture leaves behind. One Program per process, as in the program; it starts in
// a working directory without "arr.bmp".

#include "application.h"
#include "bitmap.h"
#include "boxes.h"
#include "image.h"
#include "startup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString title = QStringLiteral("The Boyer-Moore Fast String Searching Algorithm Visualizer");

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

public:
    explicit ProgramTest(Program &program) : program(program) {}

private slots:
    void createsTheThreeWindowsInOrder();
    void failedArrowLoadLeavesTheWindowUsable();
    void dialogsOpenFromTheMainWindow_data();
    void dialogsOpenFromTheMainWindow();

private:
    Program &program;
};

void ProgramTest::createsTheThreeWindowsInOrder() {
    // The title is there before any window: it captions every box.
    QCOMPARE(application::title(), title);
    QCOMPARE(QApplication::windowIcon().isNull(), false);
    // The main window first; the About box, then the Settings dialog, belong to it in the
    // order they were made.
    QVERIFY(!program.Form1.parentWidget());
    QCOMPARE(program.Form4.parentWidget(), &program.Form1);
    QCOMPARE(program.Form2.parentWidget(), &program.Form1);
    const QObjectList children = program.Form1.children();
    QVERIFY(children.indexOf(&program.Form4) >= 0);
    QVERIFY(children.indexOf(&program.Form4) < children.indexOf(&program.Form2));
    // Nothing is shown before show(); then only the main window.
    QVERIFY(!program.Form1.isVisible() && !program.Form4.isVisible() && !program.Form2.isVisible());
    QVERIFY(!ArrowBitmap());
}

void ProgramTest::failedArrowLoadLeavesTheWindowUsable() {
    QList<QImage> before;
    for (TImage *strip :
         {program.Form1.strin, program.Form1.subs, program.Form1.Image1, program.Form1.Image2}) {
        before.append(strip->Picture());
    }
    testsupport::BoxLog log;
    program.show();
    QVERIFY(QTest::qWaitFor([&] { return !log.boxes.isEmpty(); }, 5000));
    QCoreApplication::processEvents();

    // One error box, captioned with the title.
    QCOMPARE(log.boxes.size(), 1);
    QCOMPARE(log.boxes[0].kind, BoxKind::Error);
    QCOMPARE(log.boxes[0].caption, title);
    QCOMPARE(log.boxes[0].text, QStringLiteral("Cannot open file arr.bmp."));
    // The window stays, without an arrow picture and without the reset: the strips are as
    // they were made, and no search can start before lines are accepted.
    QVERIFY(program.Form1.isVisible());
    QVERIFY(!program.Form4.isVisible() && !program.Form2.isVisible());
    QVERIFY(ArrowBitmap() && ArrowBitmap()->Empty());
    int i = 0;
    for (TImage *strip :
         {program.Form1.strin, program.Form1.subs, program.Form1.Image1, program.Form1.Image2}) {
        QVERIFY2(strip->Picture() == before[i++], qPrintable(strip->objectName()));
    }
    QVERIFY(!program.Form1.step->isEnabled() && !program.Form1.s2f->isEnabled());
    QVERIFY(program.Form1.Button3->isEnabled() && program.Form1.exitb->isEnabled());
}

void ProgramTest::dialogsOpenFromTheMainWindow_data() {
    QTest::addColumn<QString>("dialog");

    QTest::newRow("Settings") << "Form2";
    QTest::newRow("Help > About...") << "Form4";
}

void ProgramTest::dialogsOpenFromTheMainWindow() {
    QFETCH(QString, dialog);

    // The box about the missing phrase file, if the Settings dialog shows one, is taken.
    testsupport::BoxLog log;
    QDialog *expected =
        dialog == QLatin1String("Form2") ? static_cast<QDialog *>(&program.Form2) : &program.Form4;
    QWidget *modal = nullptr;
    QTimer::singleShot(0, &program.Form1, [&] {
        modal = QApplication::activeModalWidget();
        expected->reject();
    });
    // Closes whatever is up should the dialog not come, so the modal loop cannot last; gone
    // with the test.
    QTimer patience;
    patience.setSingleShot(true);
    connect(&patience, &QTimer::timeout, &program.Form1, [] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            w->close();
        }
    });
    patience.start(5000);
    if (expected == &program.Form2) {
        QTest::mouseClick(program.Form1.Button3, Qt::LeftButton);
    } else {
        program.Form1.N5->trigger();
    }
    QCOMPARE(modal, expected);
    QVERIFY(!expected->isVisible());
}

int main(int argc, char **argv) {
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        qFatal("cannot enter a temporary working directory");
    }
    Program program(argc, argv);
    ProgramTest test(program);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program.moc"
