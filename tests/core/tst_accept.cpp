// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accept.h"

#include <QTest>

class AcceptTest : public QObject {
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
};

void AcceptTest::checks_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<QByteArray>("message"); // empty: accepted

    // Lengths at each limit and one past it; 60 and 10 exceed both limits.
    const QByteArray in55(55, 'i'), in56(56, 'i'), in60(60, 'i');
    const QByteArray se7(7, 's'), se8(8, 's'), se10(10, 's');
    QTest::newRow("55 and 7 accepted") << in55 << se7 << QByteArray();
    QTest::newRow("1 and 1 accepted") << QByteArray("a") << QByteArray("b") << QByteArray();
    // acceptMessage never compares the two lengths; the search itself later reports such a pair as
    // not found.
    QTest::newRow("search longer than input accepted")
        << QByteArray("ab") << QByteArray("abc") << QByteArray();
    // The expected text is the message, a line feed, a carriage return, then the refused line
    // itself.
    QTest::newRow("56 refused") << in56 << se7 << "Too long substring!\x0a\x0d" + in56;
    QTest::newRow("8 refused") << in55 << se8 << "Too long string!\x0a\x0d" + se8;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << QByteArray("Empty substring!");
    QTest::newRow("input empty") << QByteArray() << se7 << QByteArray("Empty substring!");
    QTest::newRow("search empty") << in55 << QByteArray() << QByteArray("Empty substring!");
    // Emptiness is tested before length, so the overlong input line goes unreported.
    QTest::newRow("empty search before too long input")
        << in60 << QByteArray() << QByteArray("Empty substring!");
    // The input line is checked first, so only its message appears.
    QTest::newRow("60 with 10: the input line's message only")
        << in60 << se10 << "Too long substring!\x0a\x0d" + in60;
    // Lengths count bytes of Windows-1251: 55 Cyrillic letters are 55 characters.
    QTest::newRow("55 Cyrillic bytes accepted")
        << QByteArray(55, '\xea') << QByteArray(7, '\xe0') << QByteArray();
}

void AcceptTest::checks() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, search);
    QFETCH(QByteArray, message);

    const auto result = bm::acceptMessage(input.toStdString(), search.toStdString());
    // value_or("") turns an accepted pair into an empty array; the next comparison tells that
    // apart from an empty message.
    QCOMPARE(QByteArray::fromStdString(result.value_or("")), message);
    QCOMPARE(result.has_value(), !message.isEmpty());
}

// Runs the slots without creating a Qt application object.
QTEST_APPLESS_MAIN(AcceptTest)
#include "tst_accept.moc"
