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

// The outline of the cell of the character at index i, filled inside.
constexpr Rect cellRect(int index) {
    return {cellPitch * index + 1, 15, cellPitch * index + 24, 35};
}

// The top-left corner of that character's glyph, written on the cell's colour.
constexpr Point textOrigin(int index) {
    return {cellPitch * index + 8, 20};
}

// The character's size in points: 11 pixels high at 96 dots per inch.
inline constexpr int cellFontPoints = 8;

// The arrow above the cell at position p stands 6 pixels right of the cell's left edge, at the
// top of its arrow strip.
constexpr int arrowX(int position) {
    return cellPitch * (position - 1) + 7;
}

// The drawing surfaces: the cell strips, and the arrow strips that lie over their top rows.
inline constexpr Size cellStrip{1015, 40};
inline constexpr Size arrowStrip{1017, 15};
// Blanking covers the cell strip's width, on the arrow strips too.
inline constexpr Rect arrowBlank{0, 0, 1015, 15};
inline constexpr Rect cellBlank{0, 0, 1015, 40};

// Where the strips lie in the panel that holds them, and how much of that panel the window
// shows: the input strips, then the search strips below them.
inline constexpr Point inputStrip{2, 48};
inline constexpr Point searchStrip{2, 104};
inline constexpr Size panel{1017, 289};
inline constexpr int visibleStripWidth = 1007;

} // namespace stripgeometry
