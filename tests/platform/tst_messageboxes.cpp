// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application.h"
#include "boxes.h"
#include "messageboxes.h"

#include <QTest>

using testsupport::closeBoxShownBy;
using testsupport::SeenBox;

// Checks the message helpers. withFullStop decides when a full stop is added, and ShowMessage and
// handleFailure boxes are captured and closed through closeBoxShownBy. The hook set with
// setMessageBoxHook is given the kind, caption and text in place of a box. Every caption comes
// from the title set in initTestCase, so the box tests depend on it running first.
class MessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { application::setTitle(QStringLiteral("Title of the program")); }
    void fullStop_data();
    void fullStop();
    void messageBox();
    void errorBox();
    void hookReceivesExactText();
};

// '!' and ')' have codes below '.', and '/' has the code just above it. The rows fix which final
// characters get a stop, that a Cyrillic letter does, and that an empty text stays empty.
void MessageBoxesTest::fullStop_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("digit") << "I/O error 30"
                           << "I/O error 30.";
    QTest::newRow("full stop already") << "Done."
                                       << "Done.";
    QTest::newRow("exclamation sorts before") << "Oops!"
                                              << "Oops!";
    QTest::newRow("closing parenthesis sorts before") << "(x)"
                                                      << "(x)";
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("Cyrillic letter") << QString::fromUtf8("кошка") << QString::fromUtf8("кошка.");
    QTest::newRow("empty") << ""
                           << "";
}

void MessageBoxesTest::fullStop() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(withFullStop(text), shown);
}

void MessageBoxesTest::messageBox() {
    const std::optional<SeenBox> box =
        closeBoxShownBy([] { ShowMessage(QStringLiteral("Too long string!\n\rabcdefgh")); });
    QVERIFY2(box, "no message box came up");
    const SeenBox &seen = *box;
    QCOMPARE(seen.caption, QStringLiteral("Title of the program"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    // The line after LF CR stands on a line of its own, with no stray character.
    QCOMPARE(seen.text, QStringLiteral("Too long string!\nabcdefgh"));
}

// Unlike ShowMessage, handleFailure shows the Critical icon and adds the full stop through the
// same rule as withFullStop.
void MessageBoxesTest::errorBox() {
    const std::optional<SeenBox> box =
        closeBoxShownBy([] { handleFailure(Failure{QStringLiteral("Cannot open file arr.bmp")}); });
    QVERIFY2(box, "no error box came up");
    const SeenBox &seen = *box;
    QCOMPARE(seen.caption, QStringLiteral("Title of the program"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(seen.text, QStringLiteral("Cannot open file arr.bmp."));
}

// The hook gets ShowMessage's text as passed, with its LF CR still there, and the error text only
// after the full stop is added. Both calls return without a box to close.
void MessageBoxesTest::hookReceivesExactText() {
    QList<std::tuple<BoxKind, QString, QString>> boxes;
    setMessageBoxHook([&boxes](BoxKind kind, const QString &caption, const QString &text) {
        boxes.append({kind, caption, text});
    });
    ShowMessage(QStringLiteral("a\n\rb"));
    handleFailure(Failure{QStringLiteral("File not found")});
    // The empty hook puts back real boxes, so later tests in this run see them again.
    setMessageBoxHook({});
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(std::get<0>(boxes[0]), BoxKind::Message);
    QCOMPARE(std::get<2>(boxes[0]), QStringLiteral("a\n\rb"));
    QCOMPARE(std::get<0>(boxes[1]), BoxKind::Error);
    QCOMPARE(std::get<1>(boxes[1]), QStringLiteral("Title of the program"));
    QCOMPARE(std::get<2>(boxes[1]), QStringLiteral("File not found."));
}

QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
