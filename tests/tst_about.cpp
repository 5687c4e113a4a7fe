// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about.h"
#include "algorithm.h"
#include "colours.h"
#include "image.h"
#include "messageboxes.h"
#include "shape.h"
#include "workdir.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Opens the box with exec(); once it is up and active, runs what the test does, then closes the box
// if it is still open, so that exec() always returns. Tells whether the box was showing, modal,
// when the work began.
bool openAndRun(TForm4 &form, const std::function<void()> &work) {
    // Stays false unless the queued callback runs, and the callback runs only inside the event
    // loop that exec() starts.
    bool wasShowing = false;
    // A zero-delay single shot is queued and handled by exec()'s own loop, so the work starts only
    // after the box is shown. With the form as context, the callback is dropped if the form is
    // destroyed first.
    QTimer::singleShot(0, &form, [&] {
        // The window system's part of the opening (activation) first.
        QCoreApplication::processEvents();
        // Checking activeModalWidget as well as visibility shows that exec() really opened the box
        // modally, not just showed it.
        wasShowing = form.isVisible() && QApplication::activeModalWidget() == &form;
        work();
        // Without this reject the loop inside exec() would never end and the test would hang
        // whenever the work leaves the box open.
        if (form.isVisible()) {
            form.reject();
        }
    });
    // Blocks until the box closes, either from inside the work or through the reject above.
    form.exec();
    return wasShowing;
}

// Measures the text's horizontal advance in the widget's own font. For example, an advance of 470
// pixels against 464 pixels of room gives false.
bool fitsText(const QWidget *w, const QString &text, int room) {
    return QFontMetrics(w->font()).horizontalAdvance(text) <= room;
}

} // namespace

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void window();
    void icon();
    void shape_data();
    void shape();
    void framedCreditLine();
    void creditLineSettings();
    void opensCentredWithFocusOnTheCreditLine();
    void keys_data();
    void keys();
    void creditLineCannotBeChanged();
    void mainWindowUnchanged();
};

void AboutTest::initTestCase() {
    // Any message box during these tests counts as a failure. The hook reports its text instead of
    // letting a modal box block the run.
    setMessageBoxHook([](BoxKind, const QString &, const QString &text) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + text), __FILE__,
                     __LINE__);
    });
}

// One row per control: expected geometry, text, font pixel size and weight, and vertical
// alignment. Label1 is the only bold one.
void AboutTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("vertical"); // the label's vertical alignment; 0 for the memo

    QTest::newRow("Label1") << "Label1" << QRect(24, 16, 464, 16)
                            << "The Boyer-Moore Fast String Searching Algorithm Visualizer" << 13
                            << true << int(Qt::AlignVCenter);
    QTest::newRow("Label2") << "Label2" << QRect(136, 64, 243, 17) << "By the BM Visualizer team"
                            << 15 << false << int(Qt::AlignTop);
    QTest::newRow("Label3") << "Label3" << QRect(152, 136, 216, 17) << "November - december 2005"
                            << 15 << false << int(Qt::AlignTop);
    QTest::newRow("Memo1") << "Memo1" << QRect(120, 176, 273, 17)
                           << "Phrases: our own Russian collection" << 11 << false << 0;
}

// Looks each control up by object name as a direct child of the form, then checks it as a label
// or, failing that, as a plain-text memo.
void AboutTest::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(int, vertical);

    TForm4 form(nullptr);
    auto *w = form.findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), &form);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().bold(), bold);
    // QFontInfo describes the font actually resolved, so this checks that a fixed-pitch face was
    // found, not just requested.
    QVERIFY(QFontInfo(w->font()).fixedPitch());
    if (auto *label = qobject_cast<QLabel *>(w)) {
        QCOMPARE(label->text(), text);
        // The masks split the alignment into its vertical and horizontal bits, so each is compared
        // on its own; every label must be left-aligned.
        QCOMPARE(int(label->alignment() & Qt::AlignVertical_Mask), vertical);
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignLeft));
        QVERIFY2(fitsText(label, text, geometry.width()), "text wider than the label");
    } else {
        auto *memo = qobject_cast<QPlainTextEdit *>(w);
        QVERIFY(memo);
        QCOMPARE(memo->toPlainText(), text);
        // The document margin applies on both sides of the memo. With a margin of 4, the 273-pixel
        // memo would leave 265 pixels for the text.
        const int margin = int(memo->document()->documentMargin());
        QVERIFY2(fitsText(memo, text, geometry.width() - 2 * margin), "text wider than the memo");
    }
}

// Equal minimum and maximum sizes of 514 by 210 make the box a fixed size; as a Tool window it may
// show only the close button.
void AboutTest::window() {
    TForm4 form(nullptr);
    QCOMPARE(form.objectName(), QStringLiteral("Form4"));
    QCOMPARE(form.windowTitle(), QStringLiteral("About"));
    QCOMPARE(form.size(), QSize(514, 210));
    QCOMPARE(form.minimumSize(), QSize(514, 210));
    QCOMPARE(form.maximumSize(), QSize(514, 210));
    QCOMPARE(form.windowType(), Qt::Tool);
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(
        !(form.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
    QVERIFY(!form.isSizeGripEnabled());
    // Opacity is stored as a floating-point value, so 200/255 (about 0.784) is compared within a
    // tolerance rather than exactly.
    QVERIFY(qAbs(form.windowOpacity() - 200.0 / 255.0) < 1e-3);
    QCOMPARE(form.palette().color(QPalette::Window).rgb(), clBtnFace());
    QVERIFY(form.autoFillBackground());
    QCOMPARE(form.font().pixelSize(), 11);
    QVERIFY(!QFontInfo(form.font()).fixedPitch());

    // The fields are the form's controls, whose names differ from theirs only in case.
    QCOMPARE(form.label1, form.findChild<QLabel *>(QStringLiteral("Label1")));
    QCOMPARE(form.label2, form.findChild<QLabel *>(QStringLiteral("Label2")));
    QCOMPARE(form.image1, form.findChild<QLabel *>(QStringLiteral("Image1")));
    QCOMPARE(form.label3, form.findChild<QLabel *>(QStringLiteral("Label3")));
    QCOMPARE(form.Memo1, form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1")));
    QCOMPARE(form.Shape1, form.findChild<TShape *>(QStringLiteral("Shape1")));
    // Created in this order, so the memo lies on top of the shape.
    QList<QObject *> expected{form.label1, form.label2, form.image1,
                              form.label3, form.Shape1, form.Memo1};
    // Keeps form.children() in its own order but drops any child that is not one of the six
    // controls, so only their relative order is compared.
    QList<QObject *> children;
    for (QObject *child : form.children()) {
        if (expected.contains(child)) {
            children.append(child);
        }
    }
    QCOMPARE(children, expected);
}

void AboutTest::icon() {
    TForm4 form(nullptr);
    QCOMPARE(form.image1->geometry(), QRect(240, 96, 32, 32));
    QCOMPARE(form.image1->alignment(), Qt::AlignCenter);
    // The label's pixmap is compared with the application icon resource after both are converted
    // to one pixel format, so a format difference alone cannot fail the test.
    const QPixmap shown = form.image1->pixmap();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.size(), QSize(32, 32));
    const QImage application(QStringLiteral(":/bm-visualizer.png"));
    QVERIFY(!application.isNull());
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             application.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// An invalid colour means the setter is not called. The edge rows are 2×2 and 1×5, where every
// pixel is outline so the brush never shows, and 3×3, where only the pixel at 1,1 is filled.
void AboutTest::shape_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("pen"); // invalid: left at the default
    QTest::addColumn<QColor>("brush");
    QTest::addColumn<QRgb>("expectedPen");
    QTest::addColumn<QRgb>("expectedBrush");

    QTest::newRow("defaults") << QSize(305, 33) << QColor() << QColor() << clBlack << clBtnFace();
    QTest::newRow("coloured") << QSize(20, 7) << QColor::fromRgb(clRed)
                              << QColor::fromRgb(clMoneyGreen) << clRed << clMoneyGreen;
    QTest::newRow("all outline") << QSize(2, 2) << QColor() << QColor::fromRgb(clRed) << clBlack
                                 << clRed;
    QTest::newRow("one column") << QSize(1, 5) << QColor::fromRgb(clRed) << QColor() << clRed
                                << clBtnFace();
    QTest::newRow("three square") << QSize(3, 3) << QColor() << QColor::fromRgb(clWhite) << clBlack
                                  << clWhite;
}

// Renders a standalone shape and checks every pixel: the outermost ring must be the pen colour and
// everything inside the brush colour.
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
    // Converting to RGB32 makes pixel() return opaque values that compare directly with the
    // expected QRgb constants.
    const QImage pixels = shape.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(pixels.size(), size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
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
    // At 102,168 with size 305×33, the outline's right column is 102+305−1 = 406 and its bottom
    // row 168+33−1 = 200, which the loops below scan.
    QCOMPARE(form.Shape1->geometry(), QRect(102, 168, 305, 33));
    QCOMPARE(form.Shape1->penColor().rgb(), clBlack);
    QCOMPARE(form.Shape1->brushColor().rgb(), clBtnFace());

    const QImage box = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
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
    // This point is inside the shape but left of and above the memo, which starts at 120,176, so
    // it must show the shape's brush.
    QCOMPARE(box.pixel(110, 172), clBtnFace());
    // The memo on top: its text in black on the face colour, nothing else.
    const QRect memo(120, 176, 273, 17);
    // Counts black pixels inside the memo. Any colour other than black or the face colour, such as
    // an antialiased grey, fails at once, and more than 100 black pixels show that the glyphs were
    // drawn.
    int black = 0;
    for (int y = memo.top(); y <= memo.bottom(); ++y) {
        for (int x = memo.left(); x <= memo.right(); ++x) {
            const QRgb pixel = box.pixel(x, y);
            black += pixel == clBlack;
            if (pixel != clBlack && pixel != clBtnFace()) {
                QFAIL(qPrintable(QStringLiteral("memo pixel %1, %2").arg(x).arg(y)));
            }
        }
    }
    QVERIFY2(black > 100, "the credit line's glyphs");
    // The memo's rightmost column at mid-height is still face colour, so the text ends before the
    // memo's right edge.
    QCOMPARE(box.pixel(memo.right(), memo.center().y()), clBtnFace());
}

void AboutTest::creditLineSettings() {
    TForm4 form(nullptr);
    QPlainTextEdit *memo = form.Memo1;
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->textInteractionFlags(),
             Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QCOMPARE(memo->frameShape(), QFrame::NoFrame);
    QCOMPARE(memo->frameWidth(), 0);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->blockCount(), 1);
    QCOMPARE(memo->palette().color(QPalette::Base).rgb(), clBtnFace());
    // The only control that takes the focus.
    for (QWidget *w : form.findChildren<QWidget *>()) {
        if (w != memo && !memo->isAncestorOf(w)) {
            QVERIFY2(w->focusPolicy() == Qt::NoFocus, qPrintable(w->objectName()));
        }
    }
    QVERIFY(memo->focusPolicy() & Qt::TabFocus);
}

void AboutTest::opensCentredWithFocusOnTheCreditLine() {
    // An owner away from the centre: the box centres on the screen, not on its owner.
    QWidget owner;
    owner.setGeometry(10, 10, 120, 80);
    owner.show();
    TForm4 form(&owner);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();

    // Opening twice, with a move to 5,5 during the first opening, checks that the box is centred
    // on each opening and not only on the first.
    for (int opening = 1; opening <= 2; ++opening) {
        QPoint shownCentre;
        QWidget *focus = nullptr;
        QWidget *focusAfterTab = nullptr;
        const bool showing = openAndRun(form, [&] {
            shownCentre = form.frameGeometry().center();
            focus = form.focusWidget();
            // With the memo as the only control that can take focus, Tab must leave the focus
            // where it is.
            QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
            focusAfterTab = form.focusWidget();
            // Moved away while open: the next opening centres it again.
            form.move(5, 5);
        });
        QVERIFY(showing);
        // A Manhattan tolerance of one pixel allows for rounding when the frame or the screen has
        // an odd width or height.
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

    // A default-constructed value holds no modifiers.
    const Qt::KeyboardModifiers none;
    const QList<std::pair<const char *, Qt::KeyboardModifiers>> shifts{
        {"", none},
        {" Shift", Qt::ShiftModifier},
        {" Ctrl", Qt::ControlModifier},
        {" Alt", Qt::AltModifier},
        {" Ctrl+Shift+Alt", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier}};
    for (const char *target : {"memo", "dialog", "FormKeyDown", "Memo1KeyDown"}) {
        for (const auto &[name, modifiers] : shifts) {
            QTest::addRow("%s Escape%s", target, name)
                << QString::fromLatin1(target) << int(Qt::Key_Escape) << modifiers << true;
        }
        QTest::addRow("%s letter", target)
            << QString::fromLatin1(target) << int(Qt::Key_A) << none << false;
        QTest::addRow("%s Return", target)
            << QString::fromLatin1(target) << int(Qt::Key_Return) << none << false;
        // A real keypad Enter arrives with the keypad modifier, so this row sends it that way.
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
    // The preset values cover the rows that call a handler directly: receiverFocus is checked only
    // for window rows, and accepted starts equal to closes, so only the direct-handler rows can
    // fail on it.
    QWidget *receiverFocus = form.Memo1;
    bool closedByKey = false;
    bool accepted = closes;
    const bool showing = openAndRun(form, [&] {
        if (target == QLatin1String("memo") || target == QLatin1String("dialog")) {
            if (target == QLatin1String("dialog")) {
                // With nothing focused, the key press goes to the dialog itself; receiverFocus
                // then records nullptr, which is checked below.
                form.Memo1->clearFocus();
            }
            receiverFocus = form.focusWidget();
            QTest::keyClick(form.windowHandle(), Qt::Key(key), modifiers);
        } else {
            // The handler must leave Escape accepted and every other key not accepted, because
            // accepted is compared with closes.
            QKeyEvent press(QEvent::KeyPress, key, modifiers);
            if (target == QLatin1String("FormKeyDown")) {
                form.FormKeyDown(&press);
            } else {
                form.Memo1KeyDown(&press);
            }
            accepted = press.isAccepted();
        }
        // Read straight after the key, before openAndRun's own reject can close the box.
        closedByKey = !form.isVisible();
    });
    QVERIFY(showing);
    if (target == QLatin1String("dialog")) {
        QCOMPARE(receiverFocus, nullptr);
    } else if (target == QLatin1String("memo")) {
        QCOMPARE(receiverFocus, form.Memo1);
    }
    QCOMPARE(closedByKey, closes);
    QCOMPARE(accepted, closes);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("Phrases: our own Russian collection"));
}

void AboutTest::creditLineCannotBeChanged() {
    TForm4 form(nullptr);
    QPlainTextEdit *memo = form.Memo1;
    const QString text = memo->toPlainText();
    const QFont font = memo->font();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A known clipboard text means any paste into the memo would change its text, which the checks
    // below would catch.
    clipboard->setText(QStringLiteral("pasted"));

    int atEnd = -1, atHome = -1, afterRight = -1;
    QString copied;
    QString selected;
    bool stillOpen = false;
    openAndRun(form, [&] {
        // End, Home and two Right presses at positions 35, 0 and 2 for this 35-character line show
        // that the caret still moves in the read-only memo.
        QTest::keyClick(memo, Qt::Key_End);
        atEnd = memo->textCursor().position();
        QTest::keyClick(memo, Qt::Key_Home);
        atHome = memo->textCursor().position();
        QTest::keyClick(memo, Qt::Key_Right);
        QTest::keyClick(memo, Qt::Key_Right);
        afterRight = memo->textCursor().position();
        // Typing, both paste shortcuts and Return are tried, and each of them must leave the text
        // unchanged.
        QTest::keyClicks(memo, QStringLiteral("typed"));
        QTest::keySequence(memo, QKeySequence::Paste);
        QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_Return);
        // The selection and copy must work and give back the whole line.
        QTest::keySequence(memo, QKeySequence::SelectAll);
        selected = memo->textCursor().selectedText();
        QTest::keySequence(memo, QKeySequence::Copy);
        copied = clipboard->text();
        // Delete, Backspace, Cut and Undo act on the full selection, so any of them that edited
        // the memo would empty or change it.
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keySequence(memo, QKeySequence::Cut);
        QTest::keySequence(memo, QKeySequence::Undo);
        // Ctrl with the wheel zooms a read-only text edit; not this one.
        QWheelEvent wheel(QPointF(10, 8), memo->mapToGlobal(QPointF(10, 8)), QPoint(),
                          QPoint(0, 480), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        // The wheel event goes to the viewport, which is where a text edit receives wheel input. A
        // delta of 480 is four standard 120-unit notches.
        QCoreApplication::sendEvent(memo->viewport(), &wheel);
        stillOpen = form.isVisible();
    });
    QCOMPARE(atEnd, int(text.size()));
    QCOMPARE(atHome, 0);
    QCOMPARE(afterRight, 2);
    QCOMPARE(selected, text);
    QCOMPARE(copied, text);
    QCOMPARE(memo->toPlainText(), text);
    // An unchanged font shows that the Ctrl+wheel event did not zoom.
    QCOMPARE(memo->font(), font);
    QVERIFY(stillOpen);
}

void AboutTest::mainWindowUnchanged() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    // The main window is built and shown inside a fresh temporary working directory; the previous
    // directory is restored once it has appeared.
    QVERIFY(testsupport::enterWorkingDirectory(dir.path()));

    TForm1 form1;
    TForm4 form4(&form1);
    form1.setDialogs(nullptr, &form4);
    form1.show();
    // A zero wait followed by processEvents lets the window finish showing before anything is
    // drawn into it.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QDir::setCurrent(previous);

    // Lines drawn and a comparison shown, search buttons enabled: the state of a search.
    form1.DrawCellStrip(StripLine::Input, "abcab");
    form1.DrawCellStrip(StripLine::Search, "ab");
    form1.DrawArrowPair(2, 2);
    form1.SetSearchEnabled(true);
    // Confirms that the drawing reached Image1 before the surfaces are saved, so the comparison
    // later is between real content.
    QVERIFY(form1.Image1->Picture().pixel(19 + 7 + 4, 0) == clBlack);
    const QList<TImage *> surfaces{form1.strin, form1.subs, form1.Image1, form1.Image2};
    QList<QImage> before;
    // Each surface's picture is saved for a pixel-exact comparison after the box has been opened
    // and closed.
    for (TImage *surface : surfaces) {
        before.append(surface->Picture());
    }

    bool opened = false;
    bool closedByEscape = false;
    // The same pattern as openAndRun, but closing with Escape through the window, with a reject as
    // a fallback so the modal loop always ends.
    QTimer::singleShot(0, &form4, [&] {
        opened = form4.isVisible() && QApplication::activeModalWidget() == &form4;
        QTest::keyClick(form4.windowHandle(), Qt::Key_Escape);
        closedByEscape = !form4.isVisible();
        if (form4.isVisible()) {
            form4.reject();
        }
    });
    form1.N5->trigger();

    QVERIFY(opened);
    QVERIFY(closedByEscape);
    QVERIFY(!form4.isVisible());
    // Each surface must be identical to its saved picture; a failure names the surface that
    // changed.
    for (int i = 0; i < surfaces.size(); ++i) {
        QVERIFY2(surfaces[i]->Picture() == before[i], qPrintable(surfaces[i]->objectName()));
    }
    // No reset ran: the search can go on.
    QVERIFY(form1.step->isEnabled());
    QVERIFY(form1.s2f->isEnabled());
    QVERIFY(form1.Button3->isEnabled());
}

// QTEST_MAIN creates a full QApplication, which the widgets, clipboard and screens these tests use
// all need.
QTEST_MAIN(AboutTest)
#include "tst_about.moc"
