// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The test helpers that close modal boxes: they must find a box that comes late, and when
// none comes they must give up and fail rather than leave a modal loop running.

#include "boxes.h"
#include "messageboxes.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using testsupport::closeBoxShownBy;

class SupportTest : public QObject {
    Q_OBJECT

private slots:
    void findsABoxThatComesLate();
    void noBoxAtAll();
    void closesAnotherModalWindowAndFails();
    void boxLogTakesBoxesUntilItEnds();
};

void SupportTest::findsABoxThatComesLate() {
    const auto seen = closeBoxShownBy([] {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 50) {
            QCoreApplication::processEvents();
        }
        ShowMessage(QStringLiteral("late"));
    });
    QVERIFY(seen);
    QCOMPARE(seen->text, QStringLiteral("late"));
}

void SupportTest::noBoxAtAll() {
    // The hook takes the box: nothing comes on screen, and the helper says so at once.
    const testsupport::BoxLog log;
    QElapsedTimer took;
    took.start();
    QVERIFY(!closeBoxShownBy([] { ShowMessage(QStringLiteral("taken by the hook")); }));
    QVERIFY(took.elapsed() < 1000);
    QCOMPARE(log.boxes.size(), 1);
}

void SupportTest::closesAnotherModalWindowAndFails() {
    // A modal window that is not a message box: the helper waits, then ends its modal loop.
    QDialog dialog;
    int result = -1;
    QElapsedTimer took;
    took.start();
    QVERIFY(!closeBoxShownBy([&] { result = dialog.exec(); }));
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(took.elapsed() < 30000);
}

void SupportTest::boxLogTakesBoxesUntilItEnds() {
    {
        testsupport::BoxLog log;
        handleFailure(Failure{QStringLiteral("File not found")});
        QCOMPARE(log.boxes.size(), 1);
        QCOMPARE(log.boxes[0].kind, BoxKind::Error);
        QCOMPARE(log.boxes[0].text, QStringLiteral("File not found."));
    }
    // Gone with the log: boxes are real again.
    const auto seen = closeBoxShownBy([] { ShowMessage(QStringLiteral("real")); });
    QVERIFY(seen);
    QCOMPARE(seen->text, QStringLiteral("real"));
}

QTEST_MAIN(SupportTest)
#include "tst_support.moc"
