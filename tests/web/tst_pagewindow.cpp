// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser edition's window over the engine, compiled natively: what it holds back while a
// report is open, what it refuses meanwhile, and its surfaces' pixel rules.

#include "glyphtiles.h"
#include "messages.h"
#include "narration.h"
#include "pagefiles.h"
#include "pagewindow.h"

#include <QTest>

namespace {

constexpr std::uint32_t face = web::rgb(0xEF, 0xEF, 0xEF);
constexpr std::uint32_t ink = web::rgb(0, 0, 0);

// Every byte's tile a solid block where a cell stands, so that drawn cells show.
web::Picture solidSheet() {
    web::Picture sheet{
        glyphtiles::sheetWidth, glyphtiles::sheetHeight,
        std::vector<std::uint32_t>(std::size_t(glyphtiles::sheetWidth) * glyphtiles::sheetHeight)};
    for (int byte = 0; byte < 256; ++byte) {
        for (int y = 0; y < 20; ++y) {
            for (int x = 1; x < 24; ++x) {
                sheet.pixels[std::size_t(glyphtiles::tileY(byte) + y) * sheet.width +
                             std::size_t(glyphtiles::tileX(byte) + x)] = ink;
            }
        }
    }
    return sheet;
}

bool blank(web::Surface &surface) {
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < 1015; ++x) {
            if (surface.pixel(x, y) != face) {
                return false;
            }
        }
    }
    return true;
}

struct Window {
    Window() : window(face) {
        std::vector<char32_t> codes(256);
        std::vector<bool> printable(256);
        for (int b = 0; b < 256; ++b) {
            codes[std::size_t(b)] = char32_t(b);
            printable[std::size_t(b)] = b >= 0x20 && b < 0x7F;
        }
        window.nameBytes(codes, printable);
        window.setGlyphSheet(solidSheet());
        window.FormActivate();
    }
    web::PageWindow window;
};

} // namespace

class PageWindowTest : public QObject {
    Q_OBJECT

private slots:
    void reportHoldsBackTheReset_data();
    void reportHoldsBackTheReset();
    void refusedAcceptOpensItsReport();
    void wrongSheetRefused();
    void surfaceRules();
    void fullStop_data();
    void fullStop();
};

void PageWindowTest::reportHoldsBackTheReset_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("steps"); // presses before the one that reports
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("found by Step")
        << QByteArray("xab") << QByteArray("ab") << false << 3 << QByteArray(foundMessage);
    QTest::newRow("not found by Step")
        << QByteArray("ab") << QByteArray("abc") << false << 0 << QByteArray(notFoundMessage);
    QTest::newRow("found by Search 2 find after a step")
        << QByteArray("xab") << QByteArray("ab") << true << 1 << QByteArray(foundMessage);
}

void PageWindowTest::reportHoldsBackTheReset() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, search);
    QFETCH(bool, run);
    QFETCH(int, steps);
    QFETCH(QByteArray, message);

    Window w;
    web::PageWindow &window = w.window;
    QVERIFY(window.accept(input.toStdString(), search.toStdString()).has_value());
    for (int i = 0; i < steps; ++i) {
        QVERIFY(window.stepClick().has_value());
    }
    QVERIFY(!window.report());
    QVERIFY(!(run ? window.s2fClick() : window.stepClick()).has_value());
    QCOMPARE(QByteArray::fromStdString(window.report().value_or("")), message);

    // While the box is open the cells are still drawn, the search still enabled, and no
    // press or Accept gets through.
    QVERIFY(!blank(window.surface(web::SurfaceId::strin)));
    QVERIFY(!blank(window.surface(web::SurfaceId::subs)));
    QVERIFY(window.searchEnabled());
    QVERIFY(!window.stepClick().has_value());
    QVERIFY(!window.s2fClick().has_value());
    QVERIFY(!window.accept("abc", "b").has_value());
    QCOMPARE(QByteArray::fromStdString(window.report().value_or("")), message);

    // OK: the reset that the engine asked for is done, and the words tell all of the press.
    const std::string words = window.acknowledge();
    QVERIFY(!window.report());
    QVERIFY(!window.searchEnabled());
    for (const auto id : {web::SurfaceId::strin, web::SurfaceId::Image1, web::SurfaceId::subs,
                          web::SurfaceId::Image2}) {
        QVERIFY(blank(window.surface(id)));
    }
    QVERIFY2(words.find(message.toStdString()) != std::string::npos, words.c_str());
    QVERIFY2(words.find(clearedWords) != std::string::npos, words.c_str());
    QVERIFY(window.stripText(StripLine::Input).empty());
    QCOMPARE(window.acknowledge(), std::string());
}

void PageWindowTest::refusedAcceptOpensItsReport() {
    Window w;
    web::PageWindow &window = w.window;
    QVERIFY(window.accept("abc", "b").has_value());
    QVERIFY(!window.accept(std::string(56, 'a'), "b").has_value());
    QCOMPARE(QByteArray::fromStdString(window.report().value_or("")),
             "Too long substring!\n\r" + QByteArray(56, 'a'));
    // Accept reset first: the earlier search is gone while the box is open.
    QVERIFY(!window.searchEnabled());
    QVERIFY(blank(window.surface(web::SurfaceId::strin)));
    QCOMPARE(window.acknowledge(), std::string());
    QVERIFY(!window.searchEnabled());
}

void PageWindowTest::wrongSheetRefused() {
    web::PageWindow window(face);
    QVERIFY(!window.setGlyphSheet({10, 10, std::vector<std::uint32_t>(100)}));
    QVERIFY(!window.setGlyphSheet({}));
    QVERIFY(window.setGlyphSheet(solidSheet()));
}

void PageWindowTest::surfaceRules() {
    web::Surface strip({8, 4}, true);
    // A new surface is white; a transparent one shows its bottom-left colour as see-through.
    QCOMPARE(strip.pixel(7, 3), web::white);
    QCOMPARE(strip.shown()[0], std::uint32_t{0});
    strip.fill({2, 0, 100, 2}, ink);
    QCOMPARE(strip.pixel(7, 1), ink);
    QCOMPARE(strip.pixel(1, 1), web::white);
    QCOMPARE(strip.shown()[2], ink);
    QVERIFY(strip.takeChanged());
    QVERIFY(!strip.takeChanged());

    // A keyed picture leaves out its bottom-left colour; one in part off the surface is cut.
    const std::uint32_t red = web::rgb(255, 0, 0);
    const std::uint32_t key = web::rgb(0, 0, 255);
    web::Picture arrow{2, 2, {red, red, key, red}};
    web::Surface arrows({4, 2}, false);
    arrows.fill({0, 0, 4, 2}, face);
    arrows.drawKeyed(arrow, 3, 0);
    QCOMPARE(arrows.pixel(3, 0), red);
    QCOMPARE(arrows.pixel(3, 1), face);
    QCOMPARE(arrows.shown()[7], face);

    // Of a tile only the opaque pixels are copied.
    web::Picture tile{2, 1, {red, red & 0x00FFFFFFu}};
    arrows.copyOpaque(tile, {0, 0}, {2, 1}, 0, 1);
    QCOMPARE(arrows.pixel(0, 1), red);
    QCOMPARE(arrows.pixel(1, 1), face);
}

void PageWindowTest::fullStop_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("a letter") << QByteArray("File not found") << QByteArray("File not found.");
    QTest::newRow("a full stop") << QByteArray("done.") << QByteArray("done.");
    QTest::newRow("a mark that sorts before it")
        << QByteArray("I/O error!") << QByteArray("I/O error!");
    QTest::newRow("a digit") << QByteArray("I/O error 5") << QByteArray("I/O error 5.");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void PageWindowTest::fullStop() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(web::withFullStop(text.toStdString())), shown);
}

QTEST_APPLESS_MAIN(PageWindowTest)
#include "tst_pagewindow.moc"
