// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accepting.h"
#include "algorithm.h"
#include "application.h"
#include "boxes.h"
#include "colours.h"
#include "cp1251.h"
#include "image.h"
#include "messageboxes.h"
#include "messages.h"
#include "settings.h"
#include "workdir.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Six phrases, the second one Cyrillic; the dialog only ever offers the first five.
const QByteArray sixPhrases = QByteArray("line 1\r\n") +
                              "\xf1\xe5\xf0\xe0\xff \xea\xee\xf8\xea\xe0" +
                              "\r\nline 3\r\nline 4\r\nline 5\r\nline 6\r\n";
// The five phrases as Edit1 is expected to show them for k = 1 to 5, indexed k - 1 in
// phraseFile_data; the sixth line of the file is never among them.
const QStringList firstFivePhrases = {u"line 1"_s, u"серая кошка"_s, u"line 3"_s, u"line 4"_s,
                                      u"line 5"_s};

// Expected stored bytes for a line, made by the program's own encoder, so the comparisons with
// searchState().InputLine and SearchLine are byte for byte.
QByteArray cp1251Bytes(const QString &text) {
    return QByteArray::fromStdString(cp1251::encode(text).bytes);
}

// Truncate replaces any phrases.txt already in the directory, so a shorter content leaves no tail
// of the old one.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A short or failed write is reported here, so a test never runs against a partly written
    // phrase file.
    QCOMPARE(out.write(bytes), bytes.size());
}

// Every pixel of a cell strip in the face colour: no cell drawn, or all cells blanked again.
bool isBlank(TImage *strip) {
    // A reference strip of the same size filled with the face colour; the 1015 by 40 region of the
    // real picture must match it pixel for pixel.
    QImage face(1015, 40, QImage::Format_RGB32);
    face.fill(clBtnFace());
    return strip->Picture().copy(0, 0, 1015, 40) == face;
}

bool hasFirstCell(TImage *strip) {
    // The left outline of the first cell, drawn in red.
    return strip->Picture().pixel(1, 15) == clRed;
}

// Exactly count cells on the strip, as far as the strip shows: the last cell's right outline
// stands, and the place of a following cell is blank.
bool endsAfterCells(TImage *strip, int count) {
    // A reference, so nothing is copied when the picture is read twice.
    const QImage &picture = strip->Picture();
    // Cells repeat every 19 pixels; for count = 7 the last cell's right outline is at x = 19 * 6 +
    // 23 = 137 and the place of an eighth cell is checked at x = 143.
    const int right = 19 * (count - 1) + 23;
    const int next = 19 * count + 10;
    // Either check is skipped when its x lies past the picture's width, so a 55-cell line is
    // judged only on the part the strip shows.
    return (right >= picture.width() || picture.pixel(right, 20) == clRed) &&
           (next >= picture.width() || picture.pixel(next, 17) == clBtnFace());
}

// Types text into a box key by key, one character (code point) per key press, the way a
// keyboard layout delivers it.
void type(QWidget *box, const QString &text) {
    // toUcs4 keeps a character outside the Basic Multilingual Plane, such as an emoji, as one key
    // press carrying both UTF-16 units, instead of two presses with half a character each.
    for (const char32_t c : text.toUcs4()) {
        // Key_unknown leaves only the event's text for the box to act on.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                            Qt::NoModifier);
    }
}

void paste(QWidget *box, const QString &text) {
    // Pasting goes through the real clipboard and the platform's Paste shortcut, so the box's own
    // paste handling sees the text rather than a setText call.
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(box, QKeySequence::Paste);
}

QStringList texts(const testsupport::BoxCloser &closer) {
    QStringList list;
    for (const testsupport::SeenBox &box : closer.seen) {
        // Kept in the order the closer met the boxes, so constLast() is the most recent one.
        list.append(box.text);
    }
    return list;
}

// A main window with its Settings dialog, in the working directory of the test. The phrase
// chooser gives k and counts how often the dialog asked for a phrase: once per opening.
struct Session {
    // Declared before form2 so it exists when form2 is given it as parent; members are destroyed
    // in reverse, so form2 leaves form1's children before form1 goes.
    TForm1 form1;
    TForm2 form2{&form1};
    // Read by the chooser at each call, so changing k between openings changes the phrase offered
    // next.
    int k = 1;
    // Counts calls of the chooser; a test compares it with the number of openings it made.
    int choices = 0;

    Session() {
        // Captures this, so the chooser is only valid while this Session lives.
        form2.setPhraseChooser([this] {
            ++choices;
            return k;
        });
        form1.show();
        // Lets the main window appear before any dialog is opened over it.
        QCoreApplication::processEvents();
    }

    // Shows the dialog without a modal loop and lets its opening work run.
    void open() {
        form2.show();
        // show() instead of a modal exec keeps the test running while the dialog is open;
        // processing events lets the opening read the phrase file and fill Edit1 before the caller
        // checks anything.
        QCoreApplication::processEvents();
    }

    // The click runs Accept before this returns, so its boxes and state changes can be checked at
    // once.
    void accept() { QTest::mouseClick(form2.Button1, Qt::LeftButton); }

    // Opens the dialog, puts the two lines into its boxes and presses Accept.
    void acceptInOpenedDialog(const QString &input, const QString &search) {
        open();
        form2.Edit1->setText(input);
        form2.Edit2->setText(search);
        accept();
    }

    // A search as an earlier Accept leaves it: 30 input cells, 7 search cells, buttons enabled.
    void earlierSearch() {
        // Leaves a stored search and drawn strips, so a later refused Accept can be seen to blank
        // the strips and disable the buttons.
        testsupport::acceptLines(form2, "abcdefghijklmnopqrstuvwxyzabcd", "abcdefg");
    }
};

// Runs action inside the dialog's modal loop, once the dialog is on screen and its opening
// work has run; closes the dialog afterwards if the action left it open.
void whenOpen(TForm2 &dialog, std::function<void()> action) {
    // Parented to the dialog, so the timer fires inside whatever modal loop shows the dialog and
    // is destroyed with it.
    auto *poll = new QTimer(&dialog);
    // Interval 0 checks on every pass of the event loop, so the action starts on the first pass
    // after the dialog becomes visible.
    poll->setInterval(0);
    // action is copied into the lambda and the dialog is captured by reference, so the dialog must
    // outlive the timer, which its parenting ensures.
    QObject::connect(poll, &QTimer::timeout, &dialog, [poll, &dialog, action] {
        if (!dialog.isVisible()) {
            return;
        }
        poll->stop();
        // Stopping and deleting later makes the action run once; deleting now would destroy the
        // timer inside its own signal.
        poll->deleteLater();
        // Lets work queued by the dialog's opening run before the action looks at its boxes.
        QCoreApplication::processEvents();
        action();
        if (dialog.isVisible()) {
            // Closing ends the modal loop, so the click that opened the dialog returns and the
            // test goes on.
            dialog.close();
        }
    });
    poll->start();
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Emplaced in init and reset in cleanup, so every test and every data row starts with an empty
    // record of boxes; ownBoxesDoNotRefill resets it early to get real boxes.
    std::optional<testsupport::BoxLog> log;
    // Numbers the working directories; init runs before each data row too, so every row gets a
    // fresh one.
    int directories = 0;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void window();
    void tabOrder();
    void everyOpeningStartsInTheInputLine_data();
    void everyOpeningStartsInTheInputLine();
    void acceptChecks_data();
    void acceptChecks();
    void acceptRefusesTextWithoutCode_data();
    void acceptRefusesTextWithoutCode();
    void phraseFile_data();
    void phraseFile();
    void everyOpeningRefillsTheInputLine();
    void randomPhraseIsOneOfTheFirstFive();
    void ownBoxesDoNotRefill_data();
    void ownBoxesDoNotRefill();
    void keysNeitherAcceptNorClose_data();
    void keysNeitherAcceptNorClose();
    void enterOnFocusedAcceptPressesIt();
    void closeBoxChangesNothing();
    void entryWithoutWindows1251Code_data();
    void entryWithoutWindows1251Code();
    void cyrillicReachesTheSearchAsWindows1251();
    void wholeSearch_data();
    void wholeSearch();
};

void SettingsTest::initTestCase() {
    QVERIFY(dir.isValid());
    // Set once, before any window of any test is built.
    application::setTitle(QStringLiteral("Visualizer title"));
}

// Each test in a working directory of its own, with the arrow picture and six phrases.
void SettingsTest::init() {
    // A fresh record replaces the previous row's, even if cleanup did not run.
    log.emplace();
    // Reset so stored lines, Shift and CmpIndex from another test cannot leak;
    // keysNeitherAcceptNorClose relies on InputLine starting empty.
    searchState() = SearchState{};
    // A new subdirectory per test, so a phrases.txt removed or replaced by a directory in one row
    // does not affect the next.
    QVERIFY(testsupport::enterWorkingDirectory(dir.filePath(QString::number(++directories))));
    // A relative path, written into the working directory just entered.
    writeFile(QStringLiteral("phrases.txt"), sixPhrases);
}

void SettingsTest::cleanup() {
    // Drops the record so no box log outlives the test that made it.
    log.reset();
}

void SettingsTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    // The font's size in pixels, compared with QFont::pixelSize.
    QTest::addColumn<int>("pixels");

    QTest::newRow("Label1") << "Label1" << QRect(40, 24, 108, 17) << "Input Line :" << 15;
    QTest::newRow("Label2") << "Label2" << QRect(32, 72, 117, 17) << "Search Line :" << 15;
    // Edit1 is empty before the first opening; only an opening fills it from the phrase file.
    QTest::newRow("Edit1") << "Edit1" << QRect(168, 22, 561, 24) << "" << 13;
    // Edit2 starts with this text; phraseFile sees it unchanged after openings.
    QTest::newRow("Edit2") << "Edit2" << QRect(168, 80, 561, 24) << "кошка" << 13;
    QTest::newRow("Button1") << "Button1" << QRect(296, 240, 125, 30) << "Accept" << 15;
}

void SettingsTest::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixels);

    // Never shown: geometry, fonts and texts are checked as construction leaves them.
    TForm1 form1;
    TForm2 form2(&form1);
    auto *w = form2.findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), &form2);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->font().pixelSize(), pixels);
    // QFontInfo reports the font actually matched, so this fails if only a proportional font was
    // found.
    QVERIFY(QFontInfo(w->font()).fixedPitch());
    if (auto *label = qobject_cast<QLabel *>(w)) {
        QCOMPARE(label->text(), text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(edit->text(), text);
    } else {
        auto *button = qobject_cast<QPushButton *>(w);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        // Neither flag may be set, otherwise Return in an edit box would press Accept, which
        // keysNeitherAcceptNorClose forbids.
        QVERIFY(!button->autoDefault() && !button->isDefault());
    }
}

void SettingsTest::window() {
    TForm1 form1;
    TForm2 form2(&form1);
    QCOMPARE(form2.objectName(), QStringLiteral("Form2"));
    QCOMPARE(form2.parentWidget(), &form1);
    QCOMPARE(form2.windowTitle(), QStringLiteral("Settings"));
    // Qt::Tool as the window type; a Tool window of a parent stays above that parent.
    QCOMPARE(form2.windowType(), Qt::Tool);
    QVERIFY(form2.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(
        !(form2.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
    // Equal minimum and maximum sizes make the window impossible to resize.
    QCOMPARE(form2.minimumSize(), QSize(755, 293));
    QCOMPARE(form2.maximumSize(), QSize(755, 293));
    QCOMPARE(form2.palette().color(QPalette::Window).rgb(), clBtnFace());
    QCOMPARE(form2.Edit1, form2.findChild<QLineEdit *>(QStringLiteral("Edit1")));
    QCOMPARE(form2.Edit2, form2.findChild<QLineEdit *>(QStringLiteral("Edit2")));
    QCOMPARE(form2.Label1, form2.findChild<QLabel *>(QStringLiteral("Label1")));
    QCOMPARE(form2.Label2, form2.findChild<QLabel *>(QStringLiteral("Label2")));
    QCOMPARE(form2.Button1, form2.findChild<QPushButton *>(QStringLiteral("Button1")));

    // Placed, not centred, at every opening; the client area keeps its size.
    for (int opening = 1; opening <= 2; ++opening) {
        form2.show();
        QCoreApplication::processEvents();
        // The frame's top-left corner is the same at both openings, so reopening does not move or
        // centre the dialog.
        QCOMPARE(form2.frameGeometry().topLeft(), QPoint(231, 211));
        // The client area keeps 755 by 293 after the window manager places the frame.
        QCOMPARE(form2.size(), QSize(755, 293));
        form2.close();
    }

    // The boxes have no length limit of their own.
    const QString longLine(40000, QLatin1Char('a'));
    form2.Edit2->setText(longLine);
    QCOMPARE(form2.Edit2->text(), longLine);
    // maxLength is checked on Edit1 directly, while Edit2 is checked through a text longer than
    // the default limit.
    QCOMPARE(form2.Edit1->maxLength(), std::numeric_limits<int>::max());
}

void SettingsTest::tabOrder() {
    Session s;
    s.open();
    // Waiting for activation is needed because the focus widget is only set once the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&s.form2));
    QCOMPARE(QApplication::focusWidget(), s.form2.Edit1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s.form2.Edit2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s.form2.Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // A fourth Tab wraps from Accept back to the Input Line box.
    QCOMPARE(QApplication::focusWidget(), s.form2.Edit1);
}

void SettingsTest::everyOpeningStartsInTheInputLine_data() {
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("phrases");
    QTest::addColumn<QString>("offered");
    // Edit1 is refilled with phrase 3 from the file, because the chooser gives 3 at the second
    // opening.
    QTest::newRow("after Accept") << true << true << u"line 3"_s;
    QTest::newRow("after the close box, from the search line") << false << true << u"line 3"_s;
    // The text kept from the opening before, which the error box leaves in place.
    QTest::newRow("phrase file missing") << true << false << u"line 1"_s;
}

// Wherever the focus was when the dialog closed, the next opening starts in the Input Line box
// with its text selected, so that typing replaces it; never on Accept, where the next key would
// press it.
void SettingsTest::everyOpeningStartsInTheInputLine() {
    QFETCH(bool, accepted);
    QFETCH(bool, phrases);
    QFETCH(QString, offered);
    Session s;
    s.open();
    QVERIFY(QTest::qWaitForWindowActive(&s.form2));
    QCOMPARE(QApplication::focusWidget(), s.form2.Edit1);
    // The whole offered phrase is selected, not only part of it.
    QCOMPARE(s.form2.Edit1->selectedText(), u"line 1"_s);
    s.form2.Edit2->setText(u"xyz"_s);
    if (accepted) {
        s.form2.Button1->setFocus();
        // Both lines are within their limits, so Accept takes them and closes the dialog.
        QTest::keyClick(s.form2.Button1, Qt::Key_Return);
    } else {
        s.form2.Edit2->setFocus();
        // Focus is left in the Search Line box at closing, which the next opening must not keep.
        s.form2.close();
    }
    QVERIFY(!s.form2.isVisible());
    if (!phrases) {
        // Removing the file makes the second opening fail to read it and show its error box.
        QVERIFY(QFile::remove(u"phrases.txt"_s));
    }
    s.k = 3;
    s.open();
    QVERIFY(QTest::qWaitForWindowActive(&s.form2));
    QCOMPARE(QApplication::focusWidget(), s.form2.Edit1);
    QCOMPARE(s.form2.Edit1->text(), offered);
    QCOMPARE(s.form2.Edit1->selectedText(), offered);
}

void SettingsTest::acceptChecks_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("search");
    // The expected message, empty when Accept takes the lines.
    QTest::addColumn<QString>("message"); // empty: accepted

    const auto row = [](const char *tag, const QString &input, const QString &search,
                        const QString &message = QString()) {
        QTest::newRow(tag) << input << search << message;
    };
    // The input may hold 55 characters and no more; the search line may hold 7.
    const QString a55(55, QLatin1Char('a'));
    const QString a56(56, QLatin1Char('a'));
    // Cyrillic lines are counted in characters, not bytes, so 55 of them are still accepted.
    const QString zhe55(55, QChar(u'ж'));
    const QString zhe56(56, QChar(u'ж'));
    const QString a60(60, QLatin1Char('a'));
    const QString longInput = QStringLiteral("Too long substring!\n\r");
    const QString longSearch = QStringLiteral("Too long string!\n\r");
    const QString empty = QStringLiteral("Empty substring!");

    // Both lines exactly at their limits.
    row("55 and 7", a55, u"abcdefg"_s);
    row("55 and 7 Cyrillic", zhe55, u"серкошк"_s);
    row("1 and 1", u"a"_s, u"a"_s);
    // Accept takes a search line longer than the input line; only the limits and emptiness are
    // checked.
    row("search longer than input", u"ab"_s, u"abc"_s);
    // A refusal message is its fixed text followed by the offending line itself.
    row("56", a56, u"b"_s, longInput + a56);
    row("56 Cyrillic", zhe56, u"ж"_s, longInput + zhe56);
    row("8", u"abc"_s, u"abcdefgh"_s, longSearch + u"abcdefgh"_s);
    row("8 Cyrillic", u"abc"_s, u"серкошка"_s, longSearch + u"серкошка"_s);
    // Emptiness is reported with one message whichever line is empty.
    row("both empty", QString(), QString(), empty);
    row("empty input", QString(), u"abc"_s, empty);
    // Emptiness is checked before length: an empty search line is reported even when the input is
    // over its limit.
    row("empty search, input too long", a60, QString(), empty);
    // With both lines too long only the input line is reported.
    row("60 with 10", a60, QString(10, QLatin1Char('b')), longInput + a60);
}

void SettingsTest::acceptChecks() {
    QFETCH(QString, input);
    QFETCH(QString, search);
    QFETCH(QString, message);

    Session s;
    s.earlierSearch();
    // The earlier search is stored first, so both outcomes can be seen to replace it.
    s.acceptInOpenedDialog(input, search);

    // Either way the lines are stored and the earlier search is gone.
    QCOMPARE(QByteArray::fromStdString(searchState().InputLine), cp1251Bytes(input));
    QCOMPARE(QByteArray::fromStdString(searchState().SearchLine), cp1251Bytes(search));
    // Both counters are at zero after the Accept, refused or not.
    QCOMPARE(searchState().Shift, 0);
    QCOMPARE(searchState().CmpIndex, 0);
    if (message.isEmpty()) {
        // An accepted pair shows no box at all.
        QVERIFY(log->boxes.isEmpty());
        QVERIFY(!s.form2.isVisible());
        QVERIFY(hasFirstCell(s.form1.strin) && hasFirstCell(s.form1.subs));
        // Each strip shows exactly one cell per character of its line.
        QVERIFY(endsAfterCells(s.form1.strin, int(input.size())));
        QVERIFY(endsAfterCells(s.form1.subs, int(search.size())));
        // Step and s2f are enabled only after an accepted pair.
        QVERIFY(s.form1.s2f->isEnabled() && s.form1.step->isEnabled());
        return;
    }
    QCOMPARE(log->boxes.size(), 1);
    QCOMPARE(log->boxes[0].kind, BoxKind::Message);
    QCOMPARE(log->boxes[0].text, message);
    // Refused: the program is Idle, the dialog stays open with what the user gave.
    QVERIFY(s.form2.isVisible());
    // A refusal blanks the earlier search's cells and disables the buttons.
    QVERIFY(isBlank(s.form1.strin) && isBlank(s.form1.subs));
    QVERIFY(!s.form1.s2f->isEnabled() && !s.form1.step->isEnabled());
    QCOMPARE(s.form2.Edit1->text(), input);
    QCOMPARE(s.form2.Edit2->text(), search);
    // The refusal box did not ask for another phrase: still one choice, from the one opening.
    QCOMPARE(s.choices, 1);
}

void SettingsTest::acceptRefusesTextWithoutCode_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("named");

    // Only the program itself could put such text into a box; typing and pasting cannot.
    QTest::newRow("input line") << u"a\u2713b"_s << u"b"_s << u"U+2713"_s;
    QTest::newRow("search line") << u"abc"_s << u"x\u00e9"_s << u"U+00E9"_s;
    // A byte-order mark at the start is refused like any other character without a Windows-1251
    // code.
    QTest::newRow("leading byte-order mark") << u"\ufeffabc"_s << u"b"_s << u"U+FEFF"_s;
}

void SettingsTest::acceptRefusesTextWithoutCode() {
    QFETCH(QString, input);
    QFETCH(QString, search);
    QFETCH(QString, named);

    Session s;
    s.earlierSearch();
    s.acceptInOpenedDialog(input, search);
    QCOMPARE(log->boxes.size(), 1);
    QCOMPARE(log->boxes[0].kind, BoxKind::Message);
    QVERIFY2(log->boxes[0].text.contains(named), qPrintable(log->boxes[0].text));
    // Nothing damaged is stored; the program is Idle and the dialog open.
    QCOMPARE(searchState().InputLine, std::string("abcdefghijklmnopqrstuvwxyzabcd"));
    QCOMPARE(searchState().SearchLine, std::string("abcdefg"));
    QVERIFY(s.form2.isVisible());
    // The earlier search is still wiped from the screen and Step disabled.
    QVERIFY(isBlank(s.form1.strin));
    QVERIFY(!s.form1.step->isEnabled());
}

void SettingsTest::phraseFile_data() {
    // A null array means the file is removed and not written again.
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<bool>("directory");   // a directory named phrases.txt instead
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("phrase"); // what Edit1 then holds
    QTest::addColumn<QString>("error");  // the error box, empty if none
    QTest::addColumn<QString>("report"); // what Accept then says, empty if it accepts

    const auto row = [](const char *tag, const QByteArray &bytes, int k, const QString &phrase,
                        const QString &report = QString()) {
        // Rows from this helper expect no error box and use a real file.
        QTest::newRow(tag) << bytes << false << k << phrase << QString() << report;
    };
    const QString empty = QStringLiteral("Empty substring!");
    // Seventy characters, more than the input line may hold.
    const QByteArray longLine(70, 'x');

    row("CRLF", "one\r\ntwo\r\nthree\r\n", 2, u"two"_s);
    row("LF", "one\ntwo\nthree\n", 3, u"three"_s);
    // A CR not followed by LF is dropped from the line, so "tw\ro" reads as "two".
    row("lone CR dropped", "one\ntw\ro\r\nthree", 2, u"two"_s);
    row("no final line end", "one\r\ntwo", 2, u"two"_s);
    // An empty line offers an empty Edit1, which Accept then refuses as empty.
    row("empty line", "one\r\n\r\nthree\r\n", 2, QString(), empty);
    // Asking for a line past the end also offers an empty Edit1.
    row("fewer than k lines", "one\r\ntwo\r\n", 3, QString(), empty);
    row("empty file", "", 1, QString(), empty);
    // Edit1 takes a long line whole; only Accept refuses it.
    row("longer than 55", longLine + "\r\nshort\r\n", 1, QString::fromLatin1(longLine),
        u"Too long substring!\n\r"_s + QString::fromLatin1(longLine));
    // The file's bytes are read as Windows-1251, giving this Cyrillic text in Edit1.
    row("Windows-1251", "\xd7\xe5\xf0\xed\xfb\xe9 \xea\xee\xf2\r\n", 1, u"Черный кот"_s);
    for (int k = 1; k <= 5; ++k) {
        const QByteArray tag = "k = " + QByteArray::number(k);
        // Each k from 1 to 5 offers line k of the six-line file.
        row(tag.constData(), sixPhrases, k, firstFivePhrases[k - 1]);
    }
    // Edit1 keeps what it held before the opening.
    QTest::newRow("missing") << QByteArray() << false << 1 << u"previous"_s << u"File not found."_s
                             << QString();
    // A directory named phrases.txt gives a different error message than a missing file.
    QTest::newRow("directory") << QByteArray() << true << 1 << u"previous"_s
                               << u"File access denied."_s << QString();
}

void SettingsTest::phraseFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, directory);
    QFETCH(int, k);
    QFETCH(QString, phrase);
    QFETCH(QString, error);
    QFETCH(QString, report);

    // Removes the file init wrote, so each row sets up exactly its own case.
    QVERIFY(QFile::remove(QStringLiteral("phrases.txt")));
    if (directory) {
        QVERIFY(QDir().mkdir(QStringLiteral("phrases.txt")));
    } else if (!bytes.isNull()) {
        // An empty but non-null array writes an empty file, which is not the same case as a
        // missing one.
        writeFile(QStringLiteral("phrases.txt"), bytes);
    }

    Session s;
    s.k = k;
    // The file is read again at every opening, with the same outcome.
    for (int opening = 1; opening <= 2; ++opening) {
        // Set before each opening, so the check shows whether the opening replaced Edit1 or left
        // it alone.
        s.form2.Edit1->setText(QStringLiteral("previous"));
        s.open();
        QCOMPARE(s.form2.Edit1->text(), phrase);
        // Opening never touches the Search Line box.
        QCOMPARE(s.form2.Edit2->text(), QStringLiteral("кошка"));
        if (error.isEmpty()) {
            QVERIFY(log->boxes.isEmpty());
        } else {
            // Each failing opening adds exactly one error box, one for the first opening and two
            // after the second.
            QCOMPARE(log->boxes.size(), opening);
            QCOMPARE(log->boxes.last().kind, BoxKind::Error);
            QCOMPARE(log->boxes.last().text, error);
        }
        QVERIFY(s.form2.isVisible());
        if (opening == 1) {
            // Closed after the first opening only, so the second is a fresh opening and the dialog
            // stays open for Accept.
            s.form2.close();
        }
    }
    // One choice per opening, even when the file could not be read.
    QCOMPARE(s.choices, 2);

    // The dialog is usable whatever the file gave.
    log->boxes.clear();
    s.accept();
    if (report.isEmpty()) {
        QVERIFY(log->boxes.isEmpty());
        QVERIFY(!s.form2.isVisible());
        // The accepted phrase is stored as its Windows-1251 bytes.
        QCOMPARE(QByteArray::fromStdString(searchState().InputLine), cp1251Bytes(phrase));
        QVERIFY(s.form1.step->isEnabled());
    } else {
        QCOMPARE(log->boxes.size(), 1);
        // A refused Accept from an empty or too-long phrase gives the matching message.
        QCOMPARE(log->boxes[0].text, report);
        QVERIFY(s.form2.isVisible());
    }
}

void SettingsTest::everyOpeningRefillsTheInputLine() {
    Session s;
    s.open();
    QCOMPARE(s.form2.Edit1->text(), QStringLiteral("line 1"));
    s.form2.Edit1->clear();
    QTest::keyClicks(s.form2.Edit1, "typed");
    s.form2.Edit2->clear();
    QTest::keyClicks(s.form2.Edit2, "xyz");

    // Activation while open asks for no phrase.
    QEvent activate(QEvent::WindowActivate);
    // Both a direct activation event and a real activation request are tried; neither may ask for
    // a phrase.
    QCoreApplication::sendEvent(&s.form2, &activate);
    s.form2.activateWindow();
    QCoreApplication::processEvents();
    QCOMPARE(s.choices, 1);
    // Text typed while the dialog was open survives its activation.
    QCOMPARE(s.form2.Edit1->text(), QStringLiteral("typed"));

    s.form2.close();
    s.k = 2;
    s.open();
    QCOMPARE(s.choices, 2);
    // The next opening refills Edit1 with the phrase for k = 2, replacing the typed text.
    QCOMPARE(s.form2.Edit1->text(), QStringLiteral("серая кошка"));
    // The Search Line box is not refilled and keeps what was typed.
    QCOMPARE(s.form2.Edit2->text(), QStringLiteral("xyz"));
}

void SettingsTest::randomPhraseIsOneOfTheFirstFive() {
    Session s;
    // An empty chooser makes the dialog choose k itself; the counting lambda is gone, so choices
    // must stay 0.
    s.form2.setPhraseChooser({});
    // Thirty openings make it unlikely that a sixth line or an empty phrase is offered without
    // being seen.
    for (int opening = 1; opening <= 30; ++opening) {
        s.open();
        QVERIFY2(firstFivePhrases.contains(s.form2.Edit1->text()),
                 qPrintable(s.form2.Edit1->text()));
        s.form2.close();
    }
    QCOMPARE(s.choices, 0);
}

void SettingsTest::ownBoxesDoNotRefill_data() {
    QTest::addColumn<bool>("phrases");

    QTest::newRow("refused Accept") << true;
    QTest::newRow("error at opening") << false;
}

void SettingsTest::ownBoxesDoNotRefill() {
    QFETCH(bool, phrases);

    // Real boxes this time: closing one gives the dialog back the focus.
    log.reset();
    testsupport::BoxCloser closer;
    if (!phrases) {
        QVERIFY(QFile::remove(QStringLiteral("phrases.txt")));
    }
    Session s;
    s.open();
    QCOMPARE(texts(closer),
             phrases ? QStringList() : QStringList{QStringLiteral("File not found.")});
    s.form2.Edit1->setText(QStringLiteral("typed"));
    // An empty search line makes Accept refuse with a box.
    s.form2.Edit2->clear();
    s.accept();
    // Lets the closer dismiss the box and the focus return to the dialog.
    QCoreApplication::processEvents();
    QCOMPARE(texts(closer).constLast(), QStringLiteral("Empty substring!"));
    // The focus coming back from the dialog's own box asked for no phrase.
    QCOMPARE(s.choices, 1);
    // The typed text is not overwritten by a refill.
    QCOMPARE(s.form2.Edit1->text(), QStringLiteral("typed"));
    QVERIFY(s.form2.isVisible());

    // Still usable.
    s.form2.Edit2->setText(QStringLiteral("p"));
    s.accept();
    QVERIFY(!s.form2.isVisible());
    // The stored input is the typed text, not a phrase from the file.
    QCOMPARE(searchState().InputLine, std::string("typed"));
}

void SettingsTest::keysNeitherAcceptNorClose_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    for (const char *target : {"Edit1", "Edit2"}) {
        QTest::addRow("Return in %s", target) << target << int(Qt::Key_Return) << 0;
        QTest::addRow("Enter in %s", target)
            << target << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::addRow("Escape in %s", target) << target << int(Qt::Key_Escape) << 0;
    }
    // Escape is also ignored while Accept has the focus.
    QTest::newRow("Escape on Accept") << "Button1" << int(Qt::Key_Escape) << 0;
}

void SettingsTest::keysNeitherAcceptNorClose() {
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    Session s;
    s.open();
    s.form2.Edit1->setText(QStringLiteral("abc"));
    s.form2.Edit2->setText(QStringLiteral("b"));
    auto *w = s.form2.findChild<QWidget *>(target);
    QVERIFY(w);
    // The key and modifiers were stored as ints in the data and are turned back here.
    QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    QVERIFY(s.form2.isVisible());
    QVERIFY(log->boxes.isEmpty());
    // Nothing was accepted: strips stay blank and Step stays disabled.
    QVERIFY(isBlank(s.form1.strin));
    QVERIFY(!s.form1.step->isEnabled());
    // InputLine stays as init reset it, empty.
    QVERIFY(searchState().InputLine.empty());
    // The key did not close and reopen the dialog: still one choice.
    QCOMPARE(s.choices, 1);
}

void SettingsTest::enterOnFocusedAcceptPressesIt() {
    Session s;
    s.open();
    s.form2.Edit1->setText(QStringLiteral("abc"));
    s.form2.Edit2->setText(QStringLiteral("b"));
    s.form2.Button1->setFocus();
    // Return on the focused button presses it, unlike Return in an edit box.
    QTest::keyClick(s.form2.Button1, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!s.form2.isVisible());
    QCOMPARE(searchState().InputLine, std::string("abc"));
    QVERIFY(s.form1.step->isEnabled());
}

void SettingsTest::closeBoxChangesNothing() {
    Session s;
    // The dialog is registered with the main window so that Button3 opens it.
    s.form1.setDialogs(&s.form2, nullptr);
    s.acceptInOpenedDialog(u"abcabc"_s, u"bc"_s);
    // One Step after Accept; the state it leaves is taken as the reference.
    QTest::mouseClick(s.form1.step, Qt::LeftButton);
    const QImage strin = s.form1.strin->Picture();
    const QImage subs = s.form1.subs->Picture();
    const QImage arrows = s.form1.Image1->Picture();
    const SearchState before = searchState();
    // One Step leaves CmpIndex at 2, so a reset to 0 would show in the comparisons below.
    QCOMPARE(before.CmpIndex, 2);

    bool opened = false;
    // The dialog is closed without Accept as soon as it is open.
    whenOpen(s.form2, [&] {
        opened = true;
        s.form2.close();
    });
    // Button3 opens the dialog in a modal loop; this click returns only after the action closed
    // it.
    QTest::mouseClick(s.form1.Button3, Qt::LeftButton);
    QVERIFY(opened);
    QVERIFY(!s.form2.isVisible());
    QVERIFY(log->boxes.isEmpty());
    // The strips and the arrow picture are unchanged, pixel for pixel.
    QCOMPARE(s.form1.strin->Picture(), strin);
    QCOMPARE(s.form1.subs->Picture(), subs);
    QCOMPARE(s.form1.Image1->Picture(), arrows);
    QVERIFY(s.form1.step->isEnabled() && s.form1.s2f->isEnabled());
    QCOMPARE(searchState().InputLine, before.InputLine);
    QCOMPARE(searchState().SearchLine, before.SearchLine);
    QCOMPARE(searchState().Shift, before.Shift);
    QCOMPARE(searchState().CmpIndex, before.CmpIndex);
}

void SettingsTest::entryWithoutWindows1251Code_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("entered");
    // Each box is set to "xy" before entry; kept is the whole text expected afterwards.
    QTest::addColumn<QString>("kept"); // the box held "xy" before

    const auto row = [](const char *tag, const char *target, bool pasted, const QString &entered,
                        const QString &kept) {
        QTest::newRow(tag) << QString::fromLatin1(target) << pasted << entered << kept;
    };
    // Typed characters without a Windows-1251 code are dropped one at a time and the rest are
    // kept.
    row("typed check mark", "Edit1", false, u"ab\u2713cd"_s, u"xyabcd"_s);
    row("typed e acute", "Edit2", false, u"caf\u00e9s"_s, u"xycafs"_s);
    // An emoji is dropped whole, not split into two half-characters.
    row("typed emoji", "Edit1", false, u"a\U0001F600b"_s, u"xyab"_s);
    row("typed Cyrillic", "Edit2", false, u"серая кошка"_s, u"xyсерая кошка"_s);
    // These signs have Windows-1251 codes, so they are kept.
    row("typed Windows-1251 signs", "Edit1", false, u"€“”№"_s, u"xy€“”№"_s);
    // Pasted text with any character lacking a code is refused whole, leaving the box as it was.
    row("pasted check mark", "Edit1", true, u"ab\u2713"_s, u"xy"_s);
    row("pasted e acute", "Edit2", true, u"caf\u00e9"_s, u"xy"_s);
    // Pasted Cyrillic has codes and is inserted.
    row("pasted Cyrillic", "Edit2", true, u"серая кошка"_s, u"xyсерая кошка"_s);
    row("typed byte-order mark", "Edit1", false, u"\ufeffab\ufeff"_s, u"xyab"_s);
    row("pasted leading byte-order mark", "Edit1", true, u"\ufeffabc"_s, u"xy"_s);
    // A byte-order mark on its own is refused when pasted.
    row("pasted byte-order mark alone", "Edit2", true, u"\ufeff"_s, u"xy"_s);
}

void SettingsTest::entryWithoutWindows1251Code() {
    QFETCH(QString, target);
    QFETCH(bool, pasted);
    QFETCH(QString, entered);
    QFETCH(QString, kept);

    Session s;
    s.open();
    auto *box = s.form2.findChild<QLineEdit *>(target);
    QVERIFY(box);
    // setText puts the cursor at the end, so typed or pasted text is added after "xy".
    box->setText(QStringLiteral("xy"));
    if (pasted) {
        paste(box, entered);
    } else {
        type(box, entered);
    }
    QCOMPARE(box->text(), kept);
    // Dropped or refused entry is silent: no box is shown.
    QVERIFY(log->boxes.isEmpty());
}

void SettingsTest::cyrillicReachesTheSearchAsWindows1251() {
    Session s;
    s.open();
    s.form2.Edit2->clear();
    // Typing and pasting are both used, each in one box, to check both entry paths.
    type(s.form2.Edit2, QStringLiteral("кошка"));
    s.form2.Edit1->clear();
    paste(s.form2.Edit1, QStringLiteral("Серая кошка"));
    s.accept();
    QVERIFY(!s.form2.isVisible());
    // The search line is stored as Windows-1251 bytes, one byte per character.
    QCOMPARE(searchState().SearchLine, std::string("\xea\xee\xf8\xea\xe0"));
    QCOMPARE(searchState().InputLine, std::string("\xd1\xe5\xf0\xe0\xff \xea\xee\xf8\xea\xe0"));
    // Eleven characters give eleven cells.
    QVERIFY(endsAfterCells(s.form1.strin, 11));
}

void SettingsTest::wholeSearch_data() {
    // The number of Step presses before "Search 2 find"; -1 means Step until the find.
    QTest::addColumn<int>("steps"); // Step presses before "Search 2 find"; -1: Step to the end

    QTest::newRow("Step") << -1;
    QTest::newRow("Search 2 find after 5 steps") << 5;
    QTest::newRow("Search 2 find at once") << 0;
}

void SettingsTest::wholeSearch() {
    QFETCH(int, steps);

    Session s;
    s.form1.setDialogs(&s.form2, nullptr);
    // Runs inside the modal loop that Button3 starts.
    whenOpen(s.form2, [&s] {
        // Selecting all first makes the typed keys replace the offered phrase.
        s.form2.Edit1->selectAll();
        QTest::keyClicks(s.form2.Edit1, "here is a simple example");
        s.form2.Edit2->setText(QStringLiteral("example"));
        // Accept closes the dialog and ends the modal loop, so the click on Button3 returns.
        QTest::mouseClick(s.form2.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(s.form1.Button3, Qt::LeftButton);
    QVERIFY(!s.form2.isVisible());
    // One opening, one phrase asked for.
    QCOMPARE(s.choices, 1);
    QCOMPARE(searchState().InputLine, std::string("here is a simple example"));
    QCOMPARE(searchState().SearchLine, std::string("example"));
    QVERIFY(s.form1.step->isEnabled() && s.form1.s2f->isEnabled());

    // Sixteen Step presses leave no box; the seventeenth reports the find.
    const int presses = steps < 0 ? 16 : steps;
    for (int press = 1; press <= presses; ++press) {
        QTest::mouseClick(s.form1.step, Qt::LeftButton);
    }
    QVERIFY(log->boxes.isEmpty());
    // The last press is Step when stepping to the end, otherwise s2f.
    QTest::mouseClick(steps < 0 ? s.form1.step : s.form1.s2f, Qt::LeftButton);
    QCOMPARE(log->boxes.size(), 1);
    QCOMPARE(log->boxes[0].kind, BoxKind::Message);
    // One message box with the found text.
    QCOMPARE(log->boxes[0].text, QString::fromLatin1(foundMessage));
    QVERIFY(isBlank(s.form1.strin) && isBlank(s.form1.subs));
    // After the find, both strips are blanked and both buttons disabled.
    QVERIFY(!s.form1.step->isEnabled() && !s.form1.s2f->isEnabled());
}

// QTEST_MAIN builds the QApplication and runs every slot of SettingsTest.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
