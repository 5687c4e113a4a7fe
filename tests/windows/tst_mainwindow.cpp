// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accepting.h"
#include "algorithm.h"
#include "application.h"
#include "boxes.h"
#include "colours.h"
#include "image.h"
#include "messageboxes.h"
#include "messages.h"
#include "pixels.h"
#include "settings.h"
#include "workdir.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testsupport::countColour;
using testsupport::isColumnOfColour;

namespace {

// Fills the whole surface with one colour through its canvas brush, so that clearedRegions can
// tell the pixels a clear call reached (face colour) from those it left alone (still the painted
// red).
void paint(TImage *image, QRgb colour) {
    image->Canvas().Brush.Color = colour;
    image->Canvas().FillRect(0, 0, image->width(), image->height());
}

} // namespace

// Each test that needs a started window goes through startIn with its own subdirectory name, so
// the arr.bmp of one test, missing, empty or shipped, never leaks into another.
class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The boxes the program reports while a test runs. init empties it before every test, so
    // counts and indices such as boxes[0] refer to the current test only. onBox lets a test look
    // at the window at the moment a box is reported.
    testsupport::BoxLog log;
    // The halt hook that was in place before initTestCase replaced it; setHaltHook hands back the
    // previous hook, and cleanupTestCase puts this one back.
    std::function<void(int)> realHalt;

    // A working directory holding what arr.bmp should be (a copy of the shipped arrow by
    // default); returns a shown main window whose first activation has run.
    std::unique_ptr<TForm1> startIn(const QString &name, const QByteArray *arrowBytes = nullptr);
    void acceptLines(TForm1 &form, const std::string &input, const std::string &search);

private slots:
    // Titles the application and makes any halt a test failure, so a code path that would end the
    // process shows up as a failed check instead of a silent exit.
    void initTestCase();
    void init() { log.boxes.clear(); }
    void cleanupTestCase() { application::setHaltHook(realHalt); }
    void controls_data();
    void controls();
    void window();
    void menu();
    void startsIdleAndActivatesOnce();
    void cellPixels();
    void arrowPixels();
    void clearedRegions();
    void visibleColumns();
    void wholeSearchByStep();
    void fullRunAfterSteps();
    void arrowFailures_data();
    void arrowFailures();
    void exitEndsTheProcess();
    void fileExitClosesTheWindow();
};

void MainWindowTest::initTestCase() {
    QVERIFY(dir.isValid());
    application::setTitle(QStringLiteral("Visualizer title"));
    realHalt = application::setHaltHook([](int status) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected halt %1").arg(status)), __FILE__,
                     __LINE__);
    });
}

// When arrowBytes is null, the helper is asked to provide the shipped arrow; otherwise the
// caller's bytes decide what arr.bmp holds. If the directory cannot be prepared, only a warning is
// logged, and the later checks then show the effect.
std::unique_ptr<TForm1> MainWindowTest::startIn(const QString &name, const QByteArray *arrowBytes) {
    if (!testsupport::enterWorkingDirectory(dir.filePath(name), !arrowBytes)) {
        qWarning("cannot prepare the working directory %s", qPrintable(name));
    }
    // isNull, not isEmpty: QByteArray() writes no file, so arr.bmp is missing. QByteArray("") is
    // not null and writes a zero-byte arr.bmp. This is how arrowFailures gets "Cannot open file"
    // for one row and "not valid" for the other.
    if (arrowBytes && !arrowBytes->isNull()) {
        QFile out(QStringLiteral("arr.bmp"));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(*arrowBytes);
        }
    }
    // The form reads arr.bmp on its first activation, so the file must be in place before show.
    auto form = std::make_unique<TForm1>();
    form->show();
    // Lets the show and activation events be handled before returning, so the caller sees the
    // state after the first activation and any box it raised.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    return form;
}

// The dialog lives only for this call. A box logged while it runs would mean the lines were
// refused, so the count must not change.
void MainWindowTest::acceptLines(TForm1 &form, const std::string &input,
                                 const std::string &search) {
    TForm2 dialog(&form);
    const qsizetype before = log.boxes.size();
    testsupport::acceptLines(dialog, input, search);
    QCOMPARE(log.boxes.size(), before); // accepted, not refused
}

// Geometries are relative to the named parent. Image1 and Image2 share the top-left corners of
// strin and subs, (2, 48) and (2, 104), so each 15-row arrow strip lies over the top of its cell
// strip. The arrow strips are 1017 wide, two columns wider than the 1015-wide cell strips.
void MainWindowTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    QTest::newRow("Panel2") << "Panel2"
                            << "clientArea" << QRect(0, 16, 1017, 57) << "";
    QTest::newRow("step") << "step"
                          << "Panel2" << QRect(64, 16, 150, 25) << "Step";
    QTest::newRow("s2f") << "s2f"
                         << "Panel2" << QRect(296, 16, 150, 25) << "Search 2 find";
    QTest::newRow("exitb") << "exitb"
                           << "Panel2" << QRect(792, 16, 150, 25) << "Exit";
    QTest::newRow("Button3") << "Button3"
                             << "Panel2" << QRect(544, 16, 150, 25) << "Settings";
    QTest::newRow("Panel1") << "Panel1"
                            << "clientArea" << QRect(8, 72, 1017, 289) << "";
    QTest::newRow("subs") << "subs"
                          << "Panel1" << QRect(2, 104, 1015, 40) << "";
    QTest::newRow("strin") << "strin"
                           << "Panel1" << QRect(2, 48, 1015, 40) << "";
    QTest::newRow("Image1") << "Image1"
                            << "Panel1" << QRect(2, 48, 1017, 15) << "";
    QTest::newRow("Image2") << "Image2"
                            << "Panel1" << QRect(2, 104, 1017, 15) << "";
}

// Every control is checked for parent and geometry. Push buttons are also checked for caption, no
// auto-default, and a 15-pixel fixed-pitch font.
void MainWindowTest::controls() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    TForm1 form;
    auto *w = form.findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), geometry);
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->autoDefault());
        QCOMPARE(button->font().pixelSize(), 15);
        QVERIFY(QFontInfo(button->font()).fixedPitch());
    }
}

// A minimum size equal to the maximum size means the window cannot be resized. Its height is the
// 262-pixel client area plus whatever height the menu bar asks for.
void MainWindowTest::window() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("The Boyer-Moore Fast String Searching Algorithm"));
    QCOMPARE(form.centralWidget()->size(), QSize(1017, 262));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.size(), QSize(1017, 262 + form.MainMenu1->sizeHint().height()));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
    // Left to right: Step, Search 2 find, Settings, Exit; tab order Step, s2f, Exit, Settings.
    QCOMPARE(form.step->nextInFocusChain(), form.s2f);
    QCOMPARE(form.s2f->nextInFocusChain(), form.exitb);
    QCOMPARE(form.exitb->nextInFocusChain(), form.Button3);
    // The cell strips are see-through where blank; the arrow strips lie on top of them.
    QVERIFY(form.strin->Transparent() && form.subs->Transparent());
    QVERIFY(!form.Image1->Transparent() && !form.Image2->Transparent());
    // A widget's children are listed in stacking order, later ones drawn above, so a higher index
    // means the arrow strip is painted over its cell strip.
    const QObjectList stack = form.Panel1->children();
    QVERIFY(stack.indexOf(form.Image1) > stack.indexOf(form.strin));
    QVERIFY(stack.indexOf(form.Image2) > stack.indexOf(form.subs));
    QCOMPARE(form.Panel2->palette().color(QPalette::Window).rgb(), clMoneyGreen);
    QCOMPARE(form.Panel1->palette().color(QPalette::Window).rgb(), clBtnFace());
    QCOMPARE(form.palette().color(QPalette::Window).rgb(), clBtnFace());
}

// Exactly two top-level menus, File and Help. Help > Help exists but is disabled; About... is
// enabled.
void MainWindowTest::menu() {
    TForm1 form;
    QCOMPARE(form.MainMenu1->actions().size(), 2);
    QCOMPARE(form.N1->title(), QStringLiteral("&File"));
    QCOMPARE(form.N1->actions(), QList<QAction *>{form.N3});
    QCOMPARE(form.N3->text(), QStringLiteral("Exit"));
    QCOMPARE(form.N2->title(), QStringLiteral("&Help"));
    QCOMPARE(form.N2->actions(), (QList<QAction *>{form.N4, form.N5}));
    QCOMPARE(form.N4->text(), QStringLiteral("Help"));
    QVERIFY(!form.N4->isEnabled());
    QCOMPARE(form.N5->text(), QStringLiteral("About..."));
    QVERIFY(form.N5->isEnabled());
}

void MainWindowTest::startsIdleAndActivatesOnce() {
    {
        // A form that is never shown never activates, yet it already has both search buttons
        // disabled.
        TForm1 hidden;
        QVERIFY(!hidden.step->isEnabled() && !hidden.s2f->isEnabled());
        QVERIFY(hidden.Button3->isEnabled() && hidden.exitb->isEnabled());
    }
    auto form = startIn(QStringLiteral("idle"));
    QVERIFY(log.boxes.isEmpty());
    QVERIFY(!form->step->isEnabled() && !form->s2f->isEnabled());
    // The reset at activation blanked every surface to the face colour.
    for (TImage *surface : {form->strin, form->subs}) {
        // 1015 × 40 = 40600 pixels, every pixel of the cell strip.
        QCOMPARE(countColour(surface->Picture(), QRect(0, 0, 1015, 40), clBtnFace()), 1015 * 40);
    }
    for (TImage *surface : {form->Image1, form->Image2}) {
        QCOMPARE(countColour(surface->Picture(), QRect(0, 0, 1015, 15), clBtnFace()), 1015 * 15);
    }
    // No second activation: a later activation event resets nothing.
    acceptLines(*form, "abc", "b");
    // A second activation, sent directly and again by hiding and showing. If it reset the window,
    // Step would be disabled again and the outline at (1, 15) would no longer be red.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form.get(), &activate);
    form->hide();
    form->show();
    QCoreApplication::processEvents();
    QVERIFY(form->step->isEnabled());
    // (1, 15) is the top-left corner of the first cell's outline, drawn when the lines were
    // accepted.
    QCOMPARE(form->strin->Picture().pixel(1, 15), clRed);
}

// Cell i's outline starts at x = 19 i + 1 and spans rows 15 to 34. For the four cells of "abcd",
// that is x 1, 20, 39 and 58, and the last cell ends at x = 80. The glyph is looked for in the 7 ×
// 13 box at x = 19 i + 8, y = 20.
void MainWindowTest::cellPixels() {
    auto form = startIn(QStringLiteral("cells"));
    form->DrawCellStrip(StripLine::Input, "abcd");
    const QImage strip = form->strin->Picture();
    for (int i = 0; i < 4; ++i) {
        const int left = 19 * i + 1;
        QVERIFY2(isColumnOfColour(strip, left, 15, 34, clRed), qPrintable(QString::number(i)));
        QCOMPARE(strip.pixel(left + 1, 15), clRed); // top outline
        QCOMPARE(strip.pixel(left + 1, 34), clRed); // bottom outline
        QCOMPARE(strip.pixel(left + 2, 17), clMoneyGreen);
        // Each cell but the last is covered from x = 19 i + 20 on by the next one's outline.
        const int right = i < 3 ? 19 * i + 20 : 19 * i + 23;
        QVERIFY(isColumnOfColour(strip, right, 15, 34, clRed));
        QVERIFY2(countColour(strip, QRect(19 * i + 8, 20, 7, 13), clBlack) > 4, "glyph pixels");
        // Nothing of the cell outside 15..34, nothing but cell colours inside.
        QCOMPARE(strip.pixel(left, 14), clBtnFace());
        QCOMPARE(strip.pixel(left, 35), clBtnFace());
    }
    QCOMPARE(strip.pixel(19 * 3 + 24, 20), clBtnFace()); // right of the last cell
    // 80 × 20 = 1600 pixels from (1, 15) to (80, 34), each of which must be red, green or black.
    const QRect cells(QPoint(1, 15), QPoint(19 * 3 + 23, 34));
    QCOMPARE(countColour(strip, cells, clRed) + countColour(strip, cells, clMoneyGreen) +
                 countColour(strip, cells, clBlack),
             cells.width() * cells.height());
    // The same glyph is drawn the same way in every cell.
    form->DrawCellStrip(StripLine::Search, "aa");
    const QImage search = form->subs->Picture();
    QCOMPARE(search.copy(8, 20, 7, 13), search.copy(19 + 8, 20, 7, 13));
    // Cyrillic bytes are drawn as their Windows-1251 glyphs: not blank, unlike a space.
    form->DrawCellStrip(StripLine::Search, "\xea ");
    // The first cell has glyph pixels; the second byte is a space and leaves its cell with no
    // black pixels.
    QVERIFY(countColour(form->subs->Picture(), QRect(8, 20, 7, 13), clBlack) > 4);
    QCOMPARE(countColour(form->subs->Picture(), QRect(19 + 8, 20, 7, 13), clBlack), 0);
}

void MainWindowTest::arrowPixels() {
    auto form = startIn(QStringLiteral("arrows"));
    form->DrawArrowPair(16, 7);
    const QImage input = form->Image1->Picture();
    const QImage search = form->Image2->Picture();
    // The arrow's white is see-through; its shaft is columns 3 to 5 of the picture.
    const int x16 = 19 * 15 + 7, x7 = 19 * 6 + 7;
    QCOMPARE(input.pixel(x16, 0), clBtnFace());
    QCOMPARE(input.pixel(x16 + 4, 0), clBlack);
    QCOMPARE(input.pixel(x16 + 4, 14), clBlack); // the point, bottom row
    QCOMPARE(search.pixel(x7 + 4, 0), clBlack);
    QCOMPARE(countColour(input, QRect(0, 0, 1017, 15), clBlack),
             countColour(search, QRect(0, 0, 1017, 15), clBlack));
    // Black appears only within x16 .. x16 + 8, so the arrow is at most nine columns wide and
    // nothing else is black.
    QCOMPARE(countColour(input, QRect(0, 0, x16, 15), clBlack), 0);
    QCOMPARE(countColour(input, QRect(x16 + 9, 0, 1017 - x16 - 9, 15), clBlack), 0);
    // Drawn again at the same place: no change.
    form->DrawArrowPair(16, 7);
    QCOMPARE(form->Image1->Picture(), input);
    QCOMPARE(form->Image2->Picture(), search);
    // Arrows drawn earlier stay.
    form->DrawArrowPair(15, 6);
    QCOMPARE(form->Image1->Picture().pixel(x16 + 4, 0), clBlack);
    // 273 is where the arrow for position 15 starts. Drawing it leaves the arrow at position 16 in
    // place.
    QCOMPARE(form->Image1->Picture().pixel(x16 - 19 + 4, 0), clBlack);
}

void MainWindowTest::clearedRegions() {
    auto form = startIn(QStringLiteral("clear"));
    for (TImage *surface : {form->strin, form->subs, form->Image1, form->Image2}) {
        paint(surface, clRed);
    }
    // ClearArrowStrips leaves the cell strips alone; strin is still all red below.
    form->ClearArrowStrips();
    for (TImage *arrows : {form->Image1, form->Image2}) {
        QCOMPARE(countColour(arrows->Picture(), QRect(0, 0, 1015, 15), clBtnFace()), 1015 * 15);
        // (0, 0)-(1015, 15): the last two columns are left as they were.
        QCOMPARE(countColour(arrows->Picture(), QRect(1015, 0, 2, 15), clRed), 2 * 15);
    }
    QCOMPARE(countColour(form->strin->Picture(), QRect(0, 0, 1015, 40), clRed), 1015 * 40);
    form->ClearAllStrips();
    for (TImage *cells : {form->strin, form->subs}) {
        QCOMPARE(countColour(cells->Picture(), QRect(0, 0, 1015, 40), clBtnFace()), 1015 * 40);
    }
    // ClearAllStrips does not reach the arrow strips' last two columns either.
    QCOMPARE(countColour(form->Image1->Picture(), QRect(1015, 0, 2, 15), clRed), 2 * 15);
}

void MainWindowTest::visibleColumns() {
    auto form = startIn(QStringLiteral("visible"));
    // 55 cells would end at x = 19 × 54 + 23 = 1049, past the 1015-column strip, so the right end
    // is cut off.
    acceptLines(*form, std::string(55, 'w'), "w");
    form->DrawArrowPair(53, 1);
    const QImage client =
        form->centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(client.width(), 1017);
    // Strip column c is client x 10 + c; rows: cells from y 72 + 48 + 15.
    const int cellTop = 72 + 48 + 15;
    // Both checks land on client x 999: cell 52's right outline column, 19 × 51 + 20, is also cell
    // 53's left outline column, 19 × 52 + 1.
    QCOMPARE(client.pixel(10 + 19 * 51 + 20, cellTop + 5), clRed); // cell 52, whole
    QCOMPARE(client.pixel(10 + 19 * 52 + 1, cellTop + 5), clRed);  // cell 53's left outline
    QCOMPARE(client.pixel(1016, cellTop + 5), clMoneyGreen);       // cell 53 cut off here
    // The arrow of position 53 shows; the strips' own pixels are as the bitmap holds them.
    QCOMPARE(client.pixel(10 + 19 * 52 + 7 + 4, 72 + 48), clBlack);
    // Row 160 is one past the 40-row strip, which spans 120 to 159, so this pixel is the panel
    // itself.
    QCOMPARE(client.pixel(10 + 5, cellTop + 25), clBtnFace()); // below the cells: the panel
}

void MainWindowTest::wholeSearchByStep() {
    auto form = startIn(QStringLiteral("search"));
    acceptLines(*form, "here is a simple example", "example");
    // True when the arrow for the given position has its black shaft in the top row, at 19
    // (position − 1) + 11.
    const auto arrowAt = [](TImage *strip, int position) {
        return strip->Picture().pixel(19 * (position - 1) + 7 + 4, 0) == clBlack;
    };
    for (int press = 1; press <= 16; ++press) {
        QTest::mouseClick(form->step, Qt::LeftButton);
    }
    QVERIFY(log.boxes.isEmpty());
    // After 16 presses all seven matched pairs of the last alignment stand.
    for (int j = 1; j <= 7; ++j) {
        // "example" starts at position 18 of the 24-character input, so the pairs are input 18..24
        // with pattern 1..7.
        QVERIFY(arrowAt(form->Image1, 17 + j));
        QVERIFY(arrowAt(form->Image2, j));
    }
    QVERIFY(!arrowAt(form->Image1, 16));
    // The 17th press reports the match. The search then ends: both buttons are disabled and the
    // cell strip is blanked, but the accepted input line stays in the search state.
    QTest::mouseClick(form->step, Qt::LeftButton);
    QCOMPARE(log.boxes.size(), 1);
    QCOMPARE(log.boxes[0].kind, BoxKind::Message);
    QCOMPARE(log.boxes[0].text, QString::fromLatin1(foundMessage));
    QVERIFY(!form->step->isEnabled() && !form->s2f->isEnabled());
    QCOMPARE(countColour(form->strin->Picture(), QRect(0, 0, 1015, 40), clBtnFace()), 1015 * 40);
    QCOMPARE(searchState().InputLine, std::string("here is a simple example"));
}

void MainWindowTest::fullRunAfterSteps() {
    auto form = startIn(QStringLiteral("run"));
    // "examplf" occurs nowhere in the input, so the run can only end in the not-found report.
    acceptLines(*form, "here is a simple example", "examplf");
    for (int press = 1; press <= 3; ++press) {
        QTest::mouseClick(form->step, Qt::LeftButton);
    }
    // The report stands over the display as the steps left it.
    QImage arrowsDuringReport;
    log.onBox = [&](const testsupport::Box &) { arrowsDuringReport = form->Image1->Picture(); };
    QTest::mouseClick(form->s2f, Qt::LeftButton);
    log.onBox = {};
    QCOMPARE(log.boxes.size(), 1);
    QCOMPARE(log.boxes[0].text, QString::fromLatin1(notFoundMessage));
    // The arrow at input position 16 drawn by the steps is still there while the box is up. Only
    // after the report is the arrow strip blanked.
    QCOMPARE(arrowsDuringReport.pixel(19 * 15 + 7 + 4, 0), clBlack);
    QVERIFY(!form->step->isEnabled() && !form->s2f->isEnabled());
    QCOMPARE(countColour(form->Image1->Picture(), QRect(0, 0, 1015, 15), clBtnFace()), 1015 * 15);
}

// The data tag doubles as the working-directory name, so each row starts in a fresh directory.
void MainWindowTest::arrowFailures_data() {
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::addColumn<QString>("text");

    QTest::newRow("missing") << QByteArray() << "Cannot open file arr.bmp.";
    QTest::newRow("empty") << QByteArray("") << "Bitmap image is not valid.";
    QTest::newRow("text") << QByteArray("not a picture\n") << "Bitmap image is not valid.";
}

void MainWindowTest::arrowFailures() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    auto form = startIn(QString::fromLatin1(QTest::currentDataTag()), &bytes);
    // The only box at start-up is the arrow error; it comes from the first activation that startIn
    // waits for.
    QCOMPARE(log.boxes.size(), 1);
    QCOMPARE(log.boxes[0].kind, BoxKind::Error);
    QCOMPARE(log.boxes[0].text, text);
    // The window stays, and no search can start without accepted lines.
    QVERIFY(form->isVisible());
    QVERIFY(!form->step->isEnabled() && !form->s2f->isEnabled());
    QVERIFY(form->Button3->isEnabled());
    // A search still runs once lines are accepted, without arrows to show.
    acceptLines(*form, "abc", "c");
    // With "abc" and "c", the fourth press reports the match, which is the second box.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(form->step, Qt::LeftButton);
    }
    QCOMPARE(log.boxes.size(), 2);
    QCOMPARE(log.boxes[1].text, QString::fromLatin1(foundMessage));
}

void MainWindowTest::exitEndsTheProcess() {
    auto form = startIn(QStringLiteral("exit"));
    int status = -1;
    // The hook only records the status, so the Exit button's halt does not end the test process.
    // failing is the hook that setHaltHook hands back, the one from initTestCase.
    const auto failing = application::setHaltHook([&status](int s) { status = s; });
    QTest::mouseClick(form->exitb, Qt::LeftButton);
    // Back to the hook that fails the test, so that a later halt cannot end the run as a pass.
    application::setHaltHook(failing);
    QCOMPARE(status, 0);
    // setHaltHook did hand back a hook, so the test run still has the one that fails on a halt.
    QVERIFY(failing);
}

void MainWindowTest::fileExitClosesTheWindow() {
    auto form = startIn(QStringLiteral("close"));
    QVERIFY(form->isVisible());
    // File > Exit hides the window without halting; a halt here would reach initTestCase's hook
    // and fail the test.
    form->N3->trigger();
    QVERIFY(!form->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
