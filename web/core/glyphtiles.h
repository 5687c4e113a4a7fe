// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the glyph sheet holds the cells: one tile for each of the 256 Windows-1251 bytes, 16 in
// a row, the byte's tile at column byte % 16 and row byte / 16. A tile is the part of a cell
// strip that drawing a one-character line touches, cell and character together, with the
// cell's index 0: tile pixel (x, y) stands for strip pixel (x, y) of the first cell, and for
// (x + pitch * i, y) of cell i. Its pixels are opaque where the drawing put them and fully
// transparent where it left the strip as it was; there is nothing in between.
namespace glyphtiles {

inline constexpr int tileWidth = 96;
inline constexpr int tileHeight = 40;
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
