// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// bm-glyphs SHEET.png FACTS.json: every Windows-1251 byte's cell drawn once by the main
// window's own strips, on the offscreen platform as the trace tool's pictures are, into the
// glyph sheet that the browser edition copies its cells from (layout in glyphtiles.h). FACTS
// gets the face colour that those strips blank to, which the page must use as well.
//
// A tile holds what drawing the cell changed. The tool checks the two assumptions the page
// builds on and refuses to write a sheet when either fails: drawing a cell gives the same
// pixels whatever lay beneath, and a line of two cells is the first tile with the second
// drawn over it, one pitch to the right.

#include "algorithm.h"
#include "colours.h"
#include "glyphtiles.h"
#include "image.h"
#include "stripgeometry.h"

#include <QApplication>
#include <QBuffer>
#include <QFrame>
#include <QImage>
#include <QSaveFile>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// How far right of the first cell the second stands.
constexpr int pitch = stripgeometry::cellRect(1).left - stripgeometry::cellRect(0).left;

// Two grounds no drawing uses: a pixel that differs from its ground was drawn.
constexpr TColor groundA = qRgb(0x12, 0x34, 0x56);
constexpr TColor groundB = qRgb(0x65, 0x43, 0x21);

class Drawer {
public:
    // The strip drawn on, after blanking it to the ground.
    const QImage &draw(const std::string &line, TColor ground) {
        TCanvas &canvas = form.strin->Canvas();
        canvas.Brush.Color = ground;
        canvas.FillRect(0, 0, form.strin->width(), form.strin->height());
        form.DrawCellStrip(StripLine::Input, line);
        return form.strin->Picture();
    }

private:
    TForm1 form;
};

std::string byteName(int byte) {
    char name[8];
    std::snprintf(name, sizeof name, "0x%02X", byte);
    return name;
}

// The tile of one byte, or why the drawing cannot be cut into tiles.
std::optional<std::string> cutTile(Drawer &drawer, int byte, QImage &sheet) {
    const std::string line(1, static_cast<char>(byte));
    const QImage onA = drawer.draw(line, groundA).copy();
    const QImage &onB = drawer.draw(line, groundB);
    const int x0 = glyphtiles::tileX(static_cast<unsigned char>(byte));
    const int y0 = glyphtiles::tileY(static_cast<unsigned char>(byte));
    for (int y = 0; y < onA.height(); ++y) {
        for (int x = 0; x < onA.width(); ++x) {
            const QRgb a = onA.pixel(x, y);
            const QRgb b = onB.pixel(x, y);
            if (qRgb(qRed(a), qGreen(a), qBlue(a)) == groundA &&
                qRgb(qRed(b), qGreen(b), qBlue(b)) == groundB) {
                continue;
            }
            if (a != b) {
                return "the cell of byte " + byteName(byte) + " at (" + std::to_string(x) + ", " +
                       std::to_string(y) + ") depends on what lay beneath";
            }
            // Column 0 might have been cut off on the left, and the tile must hold it all.
            if (x == 0 || x >= glyphtiles::tileWidth - 1 || y < glyphtiles::tileTop ||
                y >= glyphtiles::tileTop + glyphtiles::tileHeight) {
                return "the cell of byte " + byteName(byte) + " reaches (" + std::to_string(x) +
                       ", " + std::to_string(y) + "), outside its tile";
            }
            sheet.setPixel(x0 + x, y0 + y - glyphtiles::tileTop, a | 0xFF000000u);
        }
    }
    return std::nullopt;
}

// The strip as the tiles say a line of two bytes looks: the first cell, then the second over
// it, one pitch further right.
QImage composed(const QImage &sheet, int first, int second, int width, int height) {
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(groundA);
    int left = 0;
    for (const int byte : {first, second}) {
        const int x0 = glyphtiles::tileX(static_cast<unsigned char>(byte));
        const int y0 = glyphtiles::tileY(static_cast<unsigned char>(byte));
        for (int y = 0; y < glyphtiles::tileHeight && glyphtiles::tileTop + y < height; ++y) {
            for (int x = 0; x < glyphtiles::tileWidth && left + x < width; ++x) {
                const QRgb p = sheet.pixel(x0 + x, y0 + y);
                if (qAlpha(p) == 255) {
                    strip.setPixel(left + x, glyphtiles::tileTop + y, p);
                }
            }
        }
        left += pitch;
    }
    return strip;
}

std::optional<std::string> drawSheet(QImage &sheet) {
    Drawer drawer;
    sheet = QImage(glyphtiles::sheetWidth, glyphtiles::sheetHeight, QImage::Format_ARGB32);
    sheet.fill(0);
    for (int byte = 0; byte < 256; ++byte) {
        if (auto failed = cutTile(drawer, byte, sheet)) {
            return failed;
        }
    }
    // Every byte after the space and after 'W', and every byte before 'W': each tile's pixels
    // over its left neighbour, as the strips draw a line.
    for (int byte = 0; byte < 256; ++byte) {
        for (const auto &[first, second] :
             {std::pair<int, int>{' ', byte}, {'W', byte}, {byte, 'W'}}) {
            const std::string line{static_cast<char>(first), static_cast<char>(second)};
            const QImage drawn = drawer.draw(line, groundA).convertToFormat(QImage::Format_RGB32);
            if (drawn != composed(sheet, first, second, drawn.width(), drawn.height())) {
                return "the line of bytes " + byteName(first) + " " + byteName(second) +
                       " is not its two tiles one pitch apart";
            }
        }
    }
    return std::nullopt;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "bm-glyphs: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bm-glyphs SHEET.png FACTS.json\n");
        return 2;
    }
    // The pictures' platform and scale, whatever the environment asks for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *scaling :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY"}) {
        qunsetenv(scaling);
    }
    QGuiApplication::setDesktopSettingsAware(false);
    int appArgc = 1;
    QApplication app(appArgc, argv);

    QImage sheet;
    if (const auto failed = drawSheet(sheet)) {
        std::fprintf(stderr, "bm-glyphs: %s\n", failed->c_str());
        return 1;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!sheet.save(&buffer, "PNG", 9)) {
        std::fprintf(stderr, "bm-glyphs: no PNG could be made\n");
        return 1;
    }
    const QByteArray facts =
        QStringLiteral("{\"face\": \"%1\"}\n").arg(QColor(clBtnFace()).name()).toUtf8();
    return writeFile(QString::fromLocal8Bit(argv[1]), png) &&
                   writeFile(QString::fromLocal8Bit(argv[2]), facts)
               ? 0
               : 1;
}
