// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the glyph sheet holds the cells: one tile for each of the 256 Windows-1251 bytes, 16 in
// a row, the byte's tile at column byte % 16 and row byte / 16. A tile is the part of a cell
// strip that drawing a one-character line touches, cell and character together, with the
// cell's index 0: tile pixel (x, y) stands for strip pixel (x, tileTop + y) of the first cell,
// and for (x + pitch * i, tileTop + y) of cell i. Its pixels are opaque where the drawing put
// them and fully transparent where it left the strip as it was; there is nothing in between.
// Above tileTop the arrow strip covers the cell strip, and drawing a cell touches nothing there.
// A tile is as wide as a tab's box (a control character is drawn as wide as it advances).
namespace glyphtiles {

inline constexpr int tileWidth = 90;
inline constexpr int tileTop = 15;
inline constexpr int tileHeight = 25;
inline constexpr int columns = 16;
inline constexpr int rows = 16;
inline constexpr int sheetWidth = tileWidth * columns;
inline constexpr int sheetHeight = tileHeight * rows;

inline constexpr int tileX(unsigned char byte) {
    return tileWidth * (byte % columns);
}
inline constexpr int tileY(unsigned char byte) {
    return tileHeight * (byte / columns);
}

} // namespace glyphtiles
