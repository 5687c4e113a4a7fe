// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "stripgeometry.h"

#include <cstdint>
#include <vector>

// A drawing surface of the browser edition: a bitmap of its own size that keeps what is drawn
// until it is drawn over, by the old library's pixel rules (nothing smoothed, everything
// clipped to the bitmap, rectangles without their right and bottom edges). Pixels are RGBA
// bytes in memory order, as a canvas's image data holds them; every pixel of the bitmap is
// opaque. A new surface is white, like a new image of the desktop.
namespace web {

// An opaque colour from its red, green and blue.
constexpr std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return r | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16) | 0xFF000000u;
}
inline constexpr std::uint32_t white = rgb(255, 255, 255);

// A picture in the same pixel format, to copy from.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return pixels.empty(); }
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

class Surface {
public:
    // A transparent surface shows the colour of its bitmap's bottom-left pixel as see-through.
    Surface(stripgeometry::Size size, bool transparent);

    int width() const { return size.width; }
    int height() const { return size.height; }

    void fill(const stripgeometry::Rect &area, std::uint32_t colour);
    // The part of picture at (from.x, from.y) of the given size, at (x, y): only its opaque
    // pixels are copied, as a tile of the glyph sheet is drawn.
    void copyOpaque(const Picture &picture, stripgeometry::Point from, stripgeometry::Size part,
                    int x, int y);
    // The whole picture at (x, y), its bottom-left pixel's colour left out, as a transparent
    // bitmap is drawn.
    void drawKeyed(const Picture &picture, int x, int y);

    // What the surface shows: the bitmap, with the see-through colour of a transparent surface
    // made fully transparent.
    const std::vector<std::uint32_t> &shown();
    // True once after every change.
    bool takeChanged();

    std::uint32_t pixel(int x, int y) const;

private:
    // The area clipped to the bitmap; empty when nothing of it is on the bitmap.
    stripgeometry::Rect clip(stripgeometry::Rect area) const;

    stripgeometry::Size size;
    bool transparent;
    std::vector<std::uint32_t> bitmap;
    std::vector<std::uint32_t> seen;
    bool seenStale = true;
    bool changed = true;
};

} // namespace web
