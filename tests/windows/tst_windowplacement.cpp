// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the program's three windows land on the screen ctest gives this run: centred where
// they fit, the Settings dialog at its place, and none of them with its top-left corner off
// the screen when the screen is smaller than the window.

#include "about.h"
#include "algorithm.h"
#include "application.h"
#include "messageboxes.h"
#include "settings.h"

#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString describe(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Along one axis: centred where the frame fits, else starting at the screen's edge.
bool centredAlong(int start, int length, int frameStart, int frameLength) {
    if (frameLength > length) {
        return frameStart == start;
    }
    return std::abs(2 * (frameStart - start) + frameLength - length) <= 1;
}

bool centred(const QRect &frame) {
    const QRect a = available();
    return centredAlong(a.left(), a.width(), frame.left(), frame.width()) &&
           centredAlong(a.top(), a.height(), frame.top(), frame.height());
}

// The frame of a dialog while it is open modally.
QRect frameWhileOpen(QDialog &dialog) {
    QRect frame;
    QTimer::singleShot(100, &dialog, [&] {
        frame = dialog.frameGeometry();
        dialog.reject();
    });
    QTimer::singleShot(5000, &dialog, &QDialog::reject);
    dialog.exec();
    return frame;
}

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(QDir::setCurrent(QStringLiteral(BM_DATA_DIR)));
        application::setTitle(QStringLiteral("Visualizer title"));
        setMessageBoxHook([](BoxKind, const QString &, const QString &) {});
        qInfo() << "screen" << available();
    }
    void threeWindows();
};

void WindowPlacementTest::threeWindows() {
    TForm1 form1;
    TForm4 form4(&form1);
    TForm2 form2(&form1);
    form1.setDialogs(&form2, &form4);
    form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));

    const QRect main = form1.frameGeometry();
    QVERIFY2(centred(main), qPrintable(describe(main)));

    const QRect about = frameWhileOpen(form4);
    QVERIFY2(centred(about), qPrintable(describe(about)));

    const QRect settings = frameWhileOpen(form2);
    const QRect a = available();
    if (a.contains(QRect(QPoint(231, 211), settings.size()))) {
        QCOMPARE(settings.topLeft(), QPoint(231, 211));
    } else {
        // Moved in just far enough, never past the screen's top-left corner.
        QCOMPARE(settings.left(),
                 std::max(a.left(), std::min(231, a.right() + 1 - settings.width())));
        QCOMPARE(settings.top(),
                 std::max(a.top(), std::min(211, a.bottom() + 1 - settings.height())));
        QVERIFY(settings.left() < 231 || settings.top() < 211);
    }
}

QTEST_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
