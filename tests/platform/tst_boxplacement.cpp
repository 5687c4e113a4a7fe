// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where message boxes and windows land on the screen, and how a box lays out its text. ctest
// runs this file once per screen size (and scale factor) of the offscreen platform; every
// expectation is worked out from the screen the test finds.

#include "application.h"
#include "boxes.h"
#include "messageboxes.h"
#include "placement.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

using testsupport::SeenBox;

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

int widestLine(const SeenBox &box) {
    const QFontMetrics metrics(box.textFont);
    int widest = 0;
    for (const QString &line : box.text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

QString words(int length) {
    QString text;
    while (text.size() < length) {
        text += QStringLiteral("word ");
    }
    text.truncate(length);
    return text;
}

} // namespace

class BoxPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void centredFromFinalSize_data();
    void centredFromFinalSize();
    void neverTallerThanTheScreen_data();
    void neverTallerThanTheScreen();
    void ownedByTheWindowInFront();
    void placementRules_data();
    void placementRules();
    void windowsKeptOnScreen();
};

void BoxPlacementTest::initTestCase() {
    application::setTitle(QStringLiteral("The Boyer-Moore Fast String Searching Algorithm"
                                         " Visualizer"));
    qInfo() << "screen" << available() << "scale"
            << QGuiApplication::primaryScreen()->devicePixelRatio();
}

void BoxPlacementTest::centredFromFinalSize_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines"); // at least

    QTest::newRow("found") << false << "Substring was found. Congratulations!" << 1;
    QTest::newRow("not found") << false << "Substring not found. I present my condolences." << 1;
    QTest::newRow("empty") << false << "Empty substring!" << 1;
    QTest::newRow("words wrapped")
        << false << QStringLiteral("Too long substring!\n\r") + words(400) << 3;
    QTest::newRow("one long word broken")
        << false << QStringLiteral("Too long string!\n\r") + QString(150, QLatin1Char('W')) << 2;
    QTest::newRow("stop icon") << true << "Cannot open file arr.bmp" << 1;
    QTest::newRow("stop icon, long word")
        << true << QString(300, QLatin1Char('x')) + QStringLiteral(".bmp") << 2;
}

// The box's frame is centred on the screen as it finally is, and no line of its text is wider
// than half the screen.
void BoxPlacementTest::centredFromFinalSize() {
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(int, lines);

    const auto box = testsupport::closeBoxShownBy([&] {
        if (error) {
            handleFailure(Failure{text});
        } else {
            ShowMessage(text);
        }
    });
    QVERIFY2(box, "no box was shown");
    const QRect area = available();
    if (area.width() >= 2 * 400) { // a box can only be centred where it fits
        QVERIFY2(std::abs(box->frame.center().x() - area.center().x()) <= 1,
                 qPrintable(QStringLiteral("box %1,%2 %3x%4 not centred across %5 px")
                                .arg(box->frame.x())
                                .arg(box->frame.y())
                                .arg(box->frame.width())
                                .arg(box->frame.height())
                                .arg(area.width())));
        QVERIFY2(std::abs(box->frame.center().y() - area.center().y()) <= 1,
                 qPrintable(QStringLiteral("box at y %1, %2 high, not centred down %3 px")
                                .arg(box->frame.y())
                                .arg(box->frame.height())
                                .arg(area.height())));
    }
    QVERIFY2(widestLine(*box) <= area.width() / 2,
             qPrintable(QStringLiteral("a line of %1 px on a screen %2 px wide")
                            .arg(widestLine(*box))
                            .arg(area.width())));
    QVERIFY(box->text.count(QLatin1Char('\n')) + 1 >= lines);
    // Only line breaks were added: every character is still there, in order.
    QString shown = box->text;
    shown.remove(QLatin1Char('\n'));
    QString expected = error ? withFullStop(text) : text;
    expected.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(' '));
    QCOMPARE(shown.remove(QLatin1Char(' ')), expected);
}

void BoxPlacementTest::neverTallerThanTheScreen_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("3000 characters") << 3000;
    QTest::newRow("8000 characters") << 8000;
    QTest::newRow("66000 characters") << 66000;
}

// A line too long for the screen is cut to what fits, ends in an ellipsis, and says how long
// it is; the box stays within the screen and centred on it.
void BoxPlacementTest::neverTallerThanTheScreen() {
    QFETCH(int, length);
    const QString line = words(length);
    const auto box = testsupport::closeBoxShownBy(
        [&] { ShowMessage(QStringLiteral("Too long substring!\n\r") + line); });
    QVERIFY2(box, "no box was shown");
    const QRect area = available();
    QVERIFY2(area.contains(box->frame),
             qPrintable(QStringLiteral("box %1,%2 %3x%4 leaves the screen")
                            .arg(box->frame.x())
                            .arg(box->frame.y())
                            .arg(box->frame.width())
                            .arg(box->frame.height())));
    QVERIFY(std::abs(box->frame.center().y() - area.center().y()) <= 1);
    QVERIFY(box->text.startsWith(QStringLiteral("Too long substring!\n")));
    const QString tail = QStringLiteral("\u2026\n(%1 characters)").arg(length);
    if (!box->text.endsWith(tail)) {
        // Shown whole, which a screen can hold at 3000 characters but not at 66000.
        QVERIFY2(length < 10000, qPrintable(box->text.right(60)));
        QCOMPARE(QString(box->text).remove(QLatin1Char(' ')).remove(QLatin1Char('\n')),
                 QStringLiteral("Toolongsubstring!") + QString(line).remove(QLatin1Char(' ')));
        return;
    }
    // What is shown of the line is its beginning.
    QString shown = box->text.section(QLatin1Char('\n'), 1, -2);
    shown.remove(QLatin1Char('\n')).chop(1);
    QVERIFY(shown.size() > 10);
    QVERIFY(QString(line).remove(QLatin1Char(' ')).startsWith(shown.remove(QLatin1Char(' '))));
}

// The box belongs to the active window, else to the main window.
void BoxPlacementTest::ownedByTheWindowInFront() {
    QMainWindow main;
    main.resize(300, 200);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto box =
        testsupport::closeBoxShownBy([] { ShowMessage(QStringLiteral("Empty substring!")); });
    QVERIFY(box);
    QCOMPARE(box->owner, &main);

    QDialog dialog(&main);
    dialog.resize(200, 100);
    QTimer::singleShot(0, &dialog, [&] {
        box = testsupport::closeBoxShownBy([] { ShowMessage(QStringLiteral("Empty substring!")); });
        dialog.close();
    });
    QTimer::singleShot(10000, &dialog, &QDialog::close);
    dialog.exec();
    QVERIFY(box);
    QCOMPARE(box->owner, &dialog);
}

void BoxPlacementTest::placementRules_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("centred");
    QTest::addColumn<QPoint>("at231211");

    QTest::newRow("fits") << QRect(0, 0, 1280, 1024) << QSize(1021, 293) << QPoint(129, 365)
                          << QPoint(231, 211);
    QTest::newRow("too wide and too high: top-left on the screen")
        << QRect(0, 0, 800, 600) << QSize(1021, 700) << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("too wide only")
        << QRect(0, 0, 800, 600) << QSize(1021, 293) << QPoint(0, 153) << QPoint(0, 211);
    QTest::newRow("dialog moved in to stay on the screen")
        << QRect(0, 0, 800, 480) << QSize(759, 297) << QPoint(20, 91) << QPoint(41, 183);
    QTest::newRow("panel at the top left")
        << QRect(40, 30, 800, 600) << QSize(900, 200) << QPoint(40, 230) << QPoint(40, 211);
}

void BoxPlacementTest::placementRules() {
    QFETCH(QRect, area);
    QFETCH(QSize, frame);
    QFETCH(QPoint, centred);
    QFETCH(QPoint, at231211);
    QCOMPARE(placement::centredIn(area, frame), centred);
    QCOMPARE(placement::keptInside(area, {231, 211}, frame), at231211);
}

// A real window centred on this screen: centred where it fits, its top-left corner on the
// screen where it does not.
void BoxPlacementTest::windowsKeptOnScreen() {
    QMainWindow window;
    window.setFixedSize(1017, 283);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    placement::centreOnScreen(&window);
    QCOMPARE(window.frameGeometry().topLeft(),
             placement::centredIn(available(), window.frameGeometry().size()));
    QVERIFY(window.frameGeometry().left() >= available().left());
    QVERIFY(window.frameGeometry().top() >= available().top());
}

QTEST_MAIN(BoxPlacementTest)
#include "tst_boxplacement.moc"
