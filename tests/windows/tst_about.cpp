// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about.h"
#include "algorithm.h"
#include "colours.h"
#include "fonts.h"
#include "image.h"
#include "messageboxes.h"
#include "pixels.h"
#include "shape.h"
#include "workdir.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Opens the box with exec(); once it is up and active, runs what the test does, then closes the box
// if it is still open, so that exec() always returns. Tells whether the box was showing, modal,
// when the work began.
bool openAndRun(TForm4 &form, const std::function<void()> &work) {
    // Written inside the queued work but read only after exec() returns; the work always runs
    // before that return, so the value is set by then.
    bool wasShowing = false;
    // Queued with a zero delay before exec() starts, so it fires only once the modal loop is
    // running events. With form as context, the timer is dropped if the form is destroyed first.
    QTimer::singleShot(0, &form, [&] {
        // The window system's part of the opening (activation) first.
        QCoreApplication::processEvents();
        // Both must hold: the box is visible and it is the modal widget the application is
        // currently blocked on.
        wasShowing = form.isVisible() && QApplication::activeModalWidget() == &form;
        work();
        // Without this reject, a test whose work leaves the box open would leave exec() waiting
        // forever.
        if (form.isVisible()) {
            form.reject();
        }
    });
    form.exec();
    return wasShowing;
}

} // namespace

// Checks the About box's fixed geometry, flags and pixels, its keys and focus, its read-only
// credit line, and that opening it from the main window's menu leaves a search untouched.
class AboutTest : public QObject {
    Q_OBJECT

    QImage shownBox(TForm4 &form);

private slots:
    // Runs once before every test. From here on, any message box fails the running test, reported
    // at this file and line.
    void initTestCase();
    void window();
    void labelsAsShown_data();
    void labelsAsShown();
    void creditLineAsShown();
    void icon();
    void shape_data();
    void shape();
    void framedCreditLine();
    void opensCentredWithFocusOnTheCreditLine();
    void keys_data();
    void keys();
    void creditLineCannotBeChanged();
    void mainWindowUnchanged();
};

void AboutTest::initTestCase() {
    setMessageBoxHook([](BoxKind, const QString &, const QString &text) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + text), __FILE__,
                     __LINE__);
    });
}

// The box as shown, grabbed inside its modal loop.
QImage AboutTest::shownBox(TForm4 &form) {
    QImage shown;
    // The grab is converted to RGB32 so that pixel() returns the packed form that the colour
    // comparisons below expect.
    openAndRun(form, [&] { shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32); });
    return shown;
}

void AboutTest::window() {
    TForm4 form(nullptr);
    // A box of a fixed size that the user cannot change.
    form.resize(700, 400);
    const QImage shown = shownBox(form);
    QCOMPARE(shown.size(), QSize(514, 210));
    QCOMPARE(form.size(), QSize(514, 210));
    QCOMPARE(form.windowTitle(), QStringLiteral("About"));
    QCOMPARE(form.windowType(), Qt::Tool);
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(
        !(form.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
    QVERIFY(!form.isSizeGripEnabled());
    // 200/255 is about 0.784. The tolerance allows for rounding in the stored opacity.
    QVERIFY(qAbs(form.windowOpacity() - 200.0 / 255.0) < 1e-3);
    // The fields are the form's controls, whose names differ from theirs only in case.
    QCOMPARE(form.label1, form.findChild<QLabel *>(QStringLiteral("Label1")));
    QCOMPARE(form.label2, form.findChild<QLabel *>(QStringLiteral("Label2")));
    QCOMPARE(form.image1, form.findChild<QLabel *>(QStringLiteral("Image1")));
    QCOMPARE(form.label3, form.findChild<QLabel *>(QStringLiteral("Label3")));
    QCOMPARE(form.Memo1, form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1")));
    QCOMPARE(form.Shape1, form.findChild<TShape *>(QStringLiteral("Shape1")));
    // The face colour all over, but for the texts, the icon and the frame of the credit line.
    const QList<QRect> drawn{QRect(24, 16, 464, 16), QRect(136, 64, 243, 17),
                             QRect(240, 96, 32, 32), QRect(152, 136, 216, 17),
                             QRect(102, 168, 305, 33)};
    // Every one of the 514 × 210 pixels is checked. A pixel outside the five places must be the
    // face colour, and the first one that is not ends the test. The last rectangle, 305 × 33 at
    // 102,168, is Shape1's frame.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const bool inside = std::any_of(drawn.cbegin(), drawn.cend(),
                                            [x, y](const QRect &r) { return r.contains(x, y); });
            if (!inside && shown.pixel(x, y) != clBtnFace()) {
                QFAIL(
                    qPrintable(QStringLiteral("pixel %1, %2 outside the controls").arg(x).arg(y)));
            }
        }
    }
}

void AboutTest::labelsAsShown_data() {
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("vertical");

    // The title is 13 pixels, bold and centred vertically. The other two lines are 15 pixels,
    // plain and at the top of their places.
    QTest::newRow("title") << QRect(24, 16, 464, 16)
                           << "The Boyer-Moore Fast String Searching Algorithm Visualizer" << 13
                           << true << int(Qt::AlignVCenter);
    QTest::newRow("authors") << QRect(136, 64, 243, 17) << "By the BM Visualizer team" << 15
                             << false << int(Qt::AlignTop);
    QTest::newRow("date") << QRect(152, 136, 216, 17) << "November - december 2005" << 15 << false
                          << int(Qt::AlignTop);
}

void AboutTest::labelsAsShown() {
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(int, vertical);

    TForm4 form(nullptr);
    const QImage shown = shownBox(form);
    // What the place should show: the text in black on the face colour, in the monospaced
    // face at its size, at the left and at the given height of its place.
    const QFont font = resolveFont(QStringLiteral("Courier New"), pixels, bold);
    // If the requested face resolves to a proportional font, the test stops here instead of
    // failing on a pixel mismatch.
    QVERIFY(QFontInfo(font).fixedPitch());
    QImage expected(place.size(), QImage::Format_RGB32);
    expected.fill(clBtnFace());
    {
        // The painter lives only inside this block, so it has finished drawing before the image is
        // compared.
        QPainter painter(&expected);
        painter.setFont(font);
        painter.setPen(QColor::fromRgb(clBlack));
        painter.drawText(QRect(QPoint(0, 0), place.size()), Qt::AlignLeft | vertical, text);
    }
    const QImage area = shown.copy(place);
    // An empty string means the two images match; otherwise the string is the failure message.
    const QString difference = testsupport::firstDifference(area, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // All of the text shows, none of it cut at the right.
    QVERIFY2(QFontMetrics(font).horizontalAdvance(text) <= place.width(),
             "text wider than its place");
    // This sets a floor of two and a half black pixels a character, in integer division. For the
    // title that is 10 × 58 / 4 = 145.
    QVERIFY(testsupport::countColour(area, area.rect(), clBlack) > 10 * int(text.size()) / 4);
}

void AboutTest::creditLineAsShown() {
    TForm4 form(nullptr);
    const QImage shown = shownBox(form);
    // The memo spans x 120–392 and y 176–192, inside Shape1's frame at 102–406 by 168–200.
    const QRect memo(120, 176, 273, 17);
    const QImage area = shown.copy(memo);
    // No frame and no scroll bar: black text on the face colour and nothing else, but for the
    // text cursor of the focused memo while it blinks on, one column of its own colour.
    QRect other;
    // Every pixel that is neither black nor the face colour widens this bounding rectangle. It
    // starts null, so the first such pixel becomes its whole extent.
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (area.pixel(x, y) != clBlack && area.pixel(x, y) != clBtnFace()) {
                other |= QRect(x, y, 1, 1);
            }
        }
    }
    // A width of 0 means no other colour appeared. A width of 1 allows only the blinking cursor's
    // single column.
    QVERIFY2(
        other.width() <= 1,
        qPrintable(
            QStringLiteral("other colours from x %1 to %2").arg(other.left()).arg(other.right())));
    // One line of 35 characters in the monospaced face of 11 pixels, from the memo's top-left
    // corner on, all of it inside the memo.
    const QFont font = resolveFont(QStringLiteral("Courier New"), 11);
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("Phrases: our own Russian collection");
    // This is the bounding box of the black pixels in the memo area.
    const QRect ink = testsupport::extentOf(area, clBlack);
    QVERIFY2(ink.left() <= 3, qPrintable(QString::number(ink.left())));
    // The memo is 17 pixels high, so the ink must lie between rows 1 and 15.
    QVERIFY2(ink.top() >= 1 && ink.bottom() <= memo.height() - 2, "one line, inside the memo");
    QVERIFY2(ink.height() <= metrics.height(), "one line");
    // The whole text, the last character's ink inside its advance.
    const int margin = 1;
    // With a per-character advance w, the last ink column must lie between 1 + 34w and 1 + 35w −
    // 1. That proves the 35th character was drawn and was not cut short.
    QVERIFY2(ink.right() >= margin + metrics.horizontalAdvance(text.chopped(1)) &&
                 ink.right() < margin + metrics.horizontalAdvance(text),
             qPrintable(QStringLiteral("ink ends at %1").arg(ink.right())));
    QVERIFY(ink.right() < memo.width());
}

void AboutTest::icon() {
    TForm4 form(nullptr);
    const QImage shown = shownBox(form);
    // The application icon at its place, over the face colour.
    const QImage application(QStringLiteral(":/bm-visualizer.png"));
    QVERIFY(!application.isNull());
    QCOMPARE(application.size(), QSize(32, 32));
    // The icon is painted over the face colour, so its transparent pixels come out as they do in
    // the box.
    QImage expected(32, 32, QImage::Format_RGB32);
    expected.fill(clBtnFace());
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, application);
    }
    const QString difference = testsupport::firstDifference(shown.copy(240, 96, 32, 32), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void AboutTest::shape_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("pen"); // invalid: left at the default
    QTest::addColumn<QColor>("brush");
    QTest::addColumn<QRgb>("expectedPen");
    QTest::addColumn<QRgb>("expectedBrush");

    // When no colour is set, the outline is black and the inside is the face colour.
    QTest::newRow("defaults") << QSize(305, 33) << QColor() << QColor() << clBlack << clBtnFace();
    QTest::newRow("coloured") << QSize(20, 7) << QColor::fromRgb(clRed)
                              << QColor::fromRgb(clMoneyGreen) << clRed << clMoneyGreen;
    // In a 2 × 2 shape every pixel is outline, so the brush colour must never show.
    QTest::newRow("all outline") << QSize(2, 2) << QColor() << QColor::fromRgb(clRed) << clBlack
                                 << clRed;
    QTest::newRow("one column") << QSize(1, 5) << QColor::fromRgb(clRed) << QColor() << clRed
                                << clBtnFace();
    // In a 3 × 3 shape only the centre pixel, at 1,1, takes the brush colour.
    QTest::newRow("three square") << QSize(3, 3) << QColor() << QColor::fromRgb(clWhite) << clBlack
                                  << clWhite;
}

void AboutTest::shape() {
    QFETCH(QSize, size);
    QFETCH(QColor, pen);
    QFETCH(QColor, brush);
    QFETCH(QRgb, expectedPen);
    QFETCH(QRgb, expectedBrush);

    TShape shape;
    shape.resize(size);
    if (pen.isValid()) {
        shape.setPenColor(pen);
    }
    if (brush.isValid()) {
        shape.setBrushColor(brush);
    }
    // grab() renders the widget without it being shown.
    const QImage pixels = shape.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(pixels.size(), size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The outline is one pixel wide on the outermost rows and columns; every other pixel
            // takes the brush.
            const bool border = x == 0 || y == 0 || x == size.width() - 1 || y == size.height() - 1;
            const QRgb want = border ? expectedPen : expectedBrush;
            if (pixels.pixel(x, y) != want) {
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is %3, not %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pixels.pixel(x, y), 0, 16)
                                     .arg(want, 0, 16)));
            }
        }
    }
}

void AboutTest::framedCreditLine() {
    TForm4 form(nullptr);
    const QImage box = shownBox(form);
    QCOMPARE(box.size(), QSize(514, 210));
    // The outline of Shape1, shown all round the memo.
    for (int x = 102; x <= 406; ++x) {
        QCOMPARE(box.pixel(x, 168), clBlack);
        QCOMPARE(box.pixel(x, 200), clBlack);
    }
    for (int y = 168; y <= 200; ++y) {
        QCOMPARE(box.pixel(102, y), clBlack);
        QCOMPARE(box.pixel(406, y), clBlack);
    }
    // This point lies inside the frame but above and left of the memo, so the brush's face colour
    // shows there.
    QCOMPARE(box.pixel(110, 172), clBtnFace());
    // Inside it, the credit line (creditLineAsShown).
}

void AboutTest::opensCentredWithFocusOnTheCreditLine() {
    // An owner away from the centre: the box centres on the screen, not on its owner.
    QWidget owner;
    owner.setGeometry(10, 10, 120, 80);
    owner.show();
    TForm4 form(&owner);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();

    // The same form is opened twice. The move made during the first opening checks that every
    // opening recentres the box.
    for (int opening = 1; opening <= 2; ++opening) {
        QPoint shownCentre;
        QWidget *focus = nullptr;
        QWidget *focusAfterTab = nullptr;
        const bool showing = openAndRun(form, [&] {
            shownCentre = form.frameGeometry().center();
            focus = form.focusWidget();
            // After Tab, the focus must still be on Memo1.
            QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
            focusAfterTab = form.focusWidget();
            // Moved away while open: the next opening centres it again.
            form.move(5, 5);
        });
        QVERIFY(showing);
        // Up to one pixel of offset is allowed for rounding when the sizes are halved.
        QVERIFY2((shownCentre - centre).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("opening %1 at %2, %3")
                                .arg(opening)
                                .arg(shownCentre.x())
                                .arg(shownCentre.y())));
        QCOMPARE(focus, form.Memo1);
        QCOMPARE(focusAfterTab, form.Memo1);
        QVERIFY(!form.isVisible());
    }
}

void AboutTest::keys_data() {
    // memo: a key press through the window while the memo has the focus; dialog: the same
    // with no control focused, so that the box itself receives it; FormKeyDown and
    // Memo1KeyDown: the handler called directly.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("closes");

    // A default-constructed set of flags means no modifier.
    const Qt::KeyboardModifiers none;
    const QList<std::pair<const char *, Qt::KeyboardModifiers>> shifts{
        {"", none},
        {" Shift", Qt::ShiftModifier},
        {" Ctrl", Qt::ControlModifier},
        {" Alt", Qt::AltModifier},
        {" Ctrl+Shift+Alt", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier}};
    // There are four targets, each with five Escape rows and four others: 36 rows in all. Only the
    // Escape rows close the box.
    for (const char *target : {"memo", "dialog", "FormKeyDown", "Memo1KeyDown"}) {
        for (const auto &[name, modifiers] : shifts) {
            QTest::addRow("%s Escape%s", target, name)
                << QString::fromLatin1(target) << int(Qt::Key_Escape) << modifiers << true;
        }
        QTest::addRow("%s letter", target)
            << QString::fromLatin1(target) << int(Qt::Key_A) << none << false;
        QTest::addRow("%s Return", target)
            << QString::fromLatin1(target) << int(Qt::Key_Return) << none << false;
        // Enter comes from the keypad, so it carries the keypad modifier.
        QTest::addRow("%s Enter", target) << QString::fromLatin1(target) << int(Qt::Key_Enter)
                                          << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
        QTest::addRow("%s Tab", target)
            << QString::fromLatin1(target) << int(Qt::Key_Tab) << none << false;
    }
}

void AboutTest::keys() {
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, closes);

    QWidget owner;
    TForm4 form(&owner);
    // This starts as Memo1 so that, for direct handler calls, the focus comparison below has
    // nothing to contradict.
    QWidget *receiverFocus = form.Memo1;
    bool closedByKey = false;
    // Presses sent through the window leave this at its expected value. Only the direct calls
    // overwrite it with the event's own accepted flag.
    bool accepted = closes;
    const bool showing = openAndRun(form, [&] {
        if (target == QLatin1String("memo") || target == QLatin1String("dialog")) {
            if (target == QLatin1String("dialog")) {
                form.Memo1->clearFocus();
            }
            receiverFocus = form.focusWidget();
            // The key goes through the window to whichever widget has focus, or to the box itself
            // when none does.
            QTest::keyClick(form.windowHandle(), Qt::Key(key), modifiers);
        } else {
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            if (target == QLatin1String("FormKeyDown")) {
                form.FormKeyDown(&press);
            } else {
                form.Memo1KeyDown(&press);
            }
            accepted = press.isAccepted();
        }
        // This is read inside the work, before openAndRun's own reject can hide the box.
        closedByKey = !form.isVisible();
    });
    QVERIFY(showing);
    if (target == QLatin1String("dialog")) {
        QCOMPARE(receiverFocus, nullptr);
    } else if (target == QLatin1String("memo")) {
        QCOMPARE(receiverFocus, form.Memo1);
    }
    QCOMPARE(closedByKey, closes);
    // For a direct call, the handler must accept Escape and leave every other key unaccepted.
    QCOMPARE(accepted, closes);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("Phrases: our own Russian collection"));
}

void AboutTest::creditLineCannotBeChanged() {
    TForm4 form(nullptr);
    QPlainTextEdit *memo = form.Memo1;
    const QString text = memo->toPlainText();
    const QFont font = memo->font();
    // The clipboard is preloaded, so any paste that got through would show up as "pasted" in the
    // text.
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("pasted"));

    // The -1 values stay only if the work never ran.
    int atEnd = -1, atHome = -1, afterRight = -1;
    QString copied;
    QString selected;
    bool stillOpen = false;
    openAndRun(form, [&] {
        // The cursor still moves through the read-only text: End goes to 35, the length of the
        // text; Home goes to 0; two Rights go to 2.
        QTest::keyClick(memo, Qt::Key_End);
        atEnd = memo->textCursor().position();
        QTest::keyClick(memo, Qt::Key_Home);
        atHome = memo->textCursor().position();
        QTest::keyClick(memo, Qt::Key_Right);
        QTest::keyClick(memo, Qt::Key_Right);
        afterRight = memo->textCursor().position();
        // Typing, both paste keys, Return, Delete, Backspace, Cut and Undo are each tried in turn.
        // None of them may change the text.
        QTest::keyClicks(memo, QStringLiteral("typed"));
        QTest::keySequence(memo, QKeySequence::Paste);
        QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keySequence(memo, QKeySequence::SelectAll);
        selected = memo->textCursor().selectedText();
        // Copying must still work: after Select All, the clipboard holds the whole credit line.
        QTest::keySequence(memo, QKeySequence::Copy);
        copied = clipboard->text();
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keySequence(memo, QKeySequence::Cut);
        QTest::keySequence(memo, QKeySequence::Undo);
        // Ctrl with the wheel zooms a read-only text edit; not this one.
        QWheelEvent wheel(QPointF(10, 8), memo->mapToGlobal(QPointF(10, 8)), QPoint(),
                          QPoint(0, 480), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        // An angle delta of 480 is four wheel notches of 120 each, with Ctrl held.
        QCoreApplication::sendEvent(memo->viewport(), &wheel);
        stillOpen = form.isVisible();
    });
    QCOMPARE(atEnd, int(text.size()));
    QCOMPARE(atHome, 0);
    QCOMPARE(afterRight, 2);
    QCOMPARE(selected, text);
    QCOMPARE(copied, text);
    QCOMPARE(memo->toPlainText(), text);
    // The font stays the same, so the Ctrl-wheel event did not zoom the memo.
    QCOMPARE(memo->font(), font);
    QVERIFY(stillOpen);
}

void AboutTest::mainWindowUnchanged() {
    // The main window is built with a fresh temporary directory as the current one. The earlier
    // directory is restored once the window has shown.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(testsupport::enterWorkingDirectory(dir.path()));

    TForm1 form1;
    TForm4 form4(&form1);
    form1.setDialogs(nullptr, &form4);
    form1.show();
    // This lets the show and its pending events finish before the current directory is put back.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QDir::setCurrent(previous);

    // Lines drawn and a comparison shown, search buttons enabled: the state of a search.
    form1.DrawCellStrip(StripLine::Input, "abcab");
    form1.DrawCellStrip(StripLine::Search, "ab");
    form1.DrawArrowPair(2, 2);
    form1.SetSearchEnabled(true);
    // The Image1 pixel must be black, so the later equality check is made against drawn surfaces
    // rather than blank ones.
    QVERIFY(form1.Image1->Picture().pixel(19 + 7 + 4, 0) == clBlack);
    const QList<TImage *> surfaces{form1.strin, form1.subs, form1.Image1, form1.Image2};
    // Each surface's picture is saved before the box opens, for a pixel-exact comparison
    // afterwards.
    QList<QImage> before;
    for (TImage *surface : surfaces) {
        before.append(surface->Picture());
    }

    bool opened = false;
    bool closedByEscape = false;
    // Queued before the menu action, so the checks run inside the box's modal loop once it is
    // open.
    QTimer::singleShot(0, &form4, [&] {
        opened = form4.isVisible() && QApplication::activeModalWidget() == &form4;
        QTest::keyClick(form4.windowHandle(), Qt::Key_Escape);
        closedByEscape = !form4.isVisible();
        if (form4.isVisible()) {
            form4.reject();
        }
    });
    // trigger() returns only after the box has closed, because the queued work ends its modal
    // loop.
    form1.N5->trigger();

    QVERIFY(opened);
    QVERIFY(closedByEscape);
    QVERIFY(!form4.isVisible());
    // Every surface must be identical to its saved picture; a failure names the surface that
    // changed.
    for (int i = 0; i < surfaces.size(); ++i) {
        QVERIFY2(surfaces[i]->Picture() == before[i], qPrintable(surfaces[i]->objectName()));
    }
    // No reset ran: the search can go on.
    QVERIFY(form1.step->isEnabled());
    QVERIFY(form1.s2f->isEnabled());
    QVERIFY(form1.Button3->isEnabled());
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
