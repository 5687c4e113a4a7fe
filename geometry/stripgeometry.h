// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where the strips put their cells, characters and arrows, in pixels of the drawing surface:
// the one description that the main window's strips and the browser edition both draw from.
// Standard C++ only. Indexes count from 0, positions from 1; rectangles have exclusive right
// and bottom edges, as a canvas fills them.
namespace stripgeometry {

struct Point {
    int x;
    int y;
};

struct Size {
    int width;
    int height;
};

struct Rect {
    int left;
    int top;
    int right;
    int bottom;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
};

// Cells stand on a pitch of 19 pixels and are 23 wide, so each overlaps its left neighbour.
inline constexpr int cellPitch = 19;
// The first cell's outline, 1 pixel in from the strip's left edge and 15 down, 23 by 20 pixels
// with a one-pixel outline.
inline constexpr Point firstCell{1, 15};
inline constexpr Size cellSize{23, 20};
inline constexpr int cellOutlineWidth = 1;
// The first character's glyph, its top-left corner 8 pixels right of the strip's edge.
inline constexpr Point firstText{8, 20};
// The first arrow, 6 pixels right of its cell's left edge.
inline constexpr int firstArrowX = 7;

// The character's size in points: 11 pixels high at 96 dots per inch.
inline constexpr int cellFontPoints = 8;

// The drawing surfaces: the cell strips, and the arrow strips that lie over their top rows.
inline constexpr Size cellStrip{1015, 40};
inline constexpr Size arrowStrip{1017, 15};
// Blanking covers the cell strip's width, on the arrow strips too.
inline constexpr Rect arrowBlank{0, 0, 1015, 15};
inline constexpr Rect cellBlank{0, 0, 1015, 40};

// The same geometry in the device pixels of a screen of the given scale. Each of its lengths is
// scaled once and rounded to whole device pixels, and the places are built from those lengths:
// every cell has the same pitch, size, outline width and glyph place as every other, and every
// arrow stands at the same place above its cell. At scale 1 it is the geometry itself.
class Scaled {
public:
    constexpr explicit Scaled(double scale) : scale(scale) {}

    constexpr double factor() const { return scale; }

    // A length of the geometry above, in device pixels, rounded to the nearest (lengths are
    // never negative); never below 1 for one that is not 0.
    constexpr int length(int pixels) const {
        const int scaled = int(pixels * scale + 0.5);
        return pixels != 0 && scaled == 0 ? 1 : scaled;
    }
    constexpr int pitch() const { return length(cellPitch); }
    constexpr int outlineWidth() const { return length(cellOutlineWidth); }

    constexpr Rect cellRect(int index) const {
        const int left = pitch() * index + length(firstCell.x);
        const int top = length(firstCell.y);
        return {left, top, left + length(cellSize.width), top + length(cellSize.height)};
    }
    constexpr Point textOrigin(int index) const {
        return {pitch() * index + length(firstText.x), length(firstText.y)};
    }
    constexpr int arrowX(int position) const {
        return pitch() * (position - 1) + length(firstArrowX);
    }
    constexpr Size size(Size atScale1) const {
        return {length(atScale1.width), length(atScale1.height)};
    }
    constexpr Rect rect(const Rect &atScale1) const {
        return {length(atScale1.left), length(atScale1.top), length(atScale1.right),
                length(atScale1.bottom)};
    }

private:
    double scale;
};

// The outline of the cell of the character at index i, filled inside.
constexpr Rect cellRect(int index) {
    return Scaled(1).cellRect(index);
}

// The top-left corner of that character's glyph, written on the cell's colour.
constexpr Point textOrigin(int index) {
    return Scaled(1).textOrigin(index);
}

// The arrow above the cell at position p stands 6 pixels right of the cell's left edge, at the
// top of its arrow strip.
constexpr int arrowX(int position) {
    return Scaled(1).arrowX(position);
}

// Where the strips lie in the panel that holds them, and how much of that panel the window
// shows: the input strips, then the search strips below them.
inline constexpr Point inputStrip{2, 48};
inline constexpr Point searchStrip{2, 104};
inline constexpr Size panel{1017, 289};
inline constexpr int visibleStripWidth = 1007;

} // namespace stripgeometry
