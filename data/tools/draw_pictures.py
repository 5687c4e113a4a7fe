#!/usr/bin/env python3
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's two pictures from the pixel maps below.

Run from anywhere:  python3 data/tools/draw_pictures.py
It rewrites data/arr.bmp and data/bm-visualizer.png, and the icon theme's copies
of the rabbit in data/icons/hicolor/: the other pixel sizes as PNG, scaled from
the 32 x 32 map without smoothing (every pixel takes the colour of the nearest
pixel of the map), and scalable/apps as SVG, one square per pixel of the map.
The output depends only on this script (the PNG data is stored uncompressed, so
no zlib version changes it); running it again gives the same bytes.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.dirname(HERE)

# The comparison arrow, drawn above a character cell. '#' is black, '.' is white.
# The program keys transparency on the bottom-left pixel, so that one must stay
# white; the tip in the middle column of the bottom row points at the character.
ARROW = """
...###...
...###...
...###...
...###...
...###...
...###...
...###...
...###...
...###...
#########
.#######.
..#####..
...###...
....#....
....#....
"""

# The application icon: a white rabbit's head.
ICON = """
.........KKK........KKK.........
........KWWWK......KWWWK........
.......KWWPWWK....KWWPWWK.......
.......KWPKPWK....KWPKPWK.......
.......KWPKPWK....KWPKPWK.......
.......KWPKPWK....KWPKPWK.......
.......KWPKPWK....KWPKPWK.......
.......KWPKPWK....KWPKPWK.......
.......KWPKPWK....KWPKPWK.......
.......KWPKPWK....KWPKPWK.......
.......KWPKPWK....KWPKPWK.......
.......KWWPWWK....KWWPWWK.......
.......KWWPWWK....KWWPWWK.......
.......KWWWWWWKKKKWWWWWWK.......
........KWWWWWWWWWWWWWWK........
.......KWWWWWWWWWWWWWWWWK.......
......KWWWWWWWWWWWWWWWWWWK......
.....KWWWWWWWWWWWWWWWWWWWWK.....
....KWWWWRRWWWWWWWWWWRRWWWWK....
....KWWWWRRWWWWWWWWWWRRWWWWK....
....KWWWWRRWWWWWWWWWWRRWWWWK....
...KWWWWWWWWWWWWWWWWWWWWWWWWK...
...KWWWWWWWWWWWWWWWWWWWWWWWWK...
....KWWWWWWWWWKKKKWWWWWWWWWK....
....KGGGGWWWWWWKKWWWWWWGGGGK....
....KWWWWWWWWWWKKWWWWWWWWWWK....
.....KGGGWWWWWKWWKWWWWWGGGK.....
......KWWWWWWKKWWKKWWWWWWK......
.......KKWWWWWWWWWWWWWWKK.......
.........KKWWWWWWWWWWKK.........
...........KKKKKKKKKK...........
................................
"""

# Icon palette, in index order: character, (red, green, blue), opaque.
# Index 0 is the background and is made fully transparent by the tRNS chunk.
ICON_PALETTE = [
    (".", (255, 255, 255), False),  # background
    ("K", (0, 0, 0), True),  # outline, nose, mouth, inner-ear lines
    ("W", (255, 255, 255), True),  # fur
    ("R", (220, 0, 0), True),  # eyes
    ("P", (255, 176, 192), True),  # inside of the ears
    ("G", (150, 150, 150), True),  # whiskers
]


def rows_of(art, allowed):
    rows = art.strip("\n").split("\n")
    width = len(rows[0])
    for y, row in enumerate(rows):
        assert len(row) == width, f"row {y} is {len(row)} wide, not {width}"
        assert set(row) <= set(allowed), f"row {y} has a stray character"
    return rows


def bmp_1bit(rows):
    """A Windows bitmap, 1 bit per pixel, BI_RGB, colour 0 black and 1 white."""
    height, width = len(rows), len(rows[0])
    stride = (width + 31) // 32 * 4
    pixels = b""
    for row in reversed(rows):  # stored bottom-up
        bits = 0
        for ch in row:
            bits = bits << 1 | (ch == ".")
        bits <<= stride * 8 - width  # unused bits at the end of the row are 0
        pixels += bits.to_bytes(stride, "big")
    colours = bytes((0, 0, 0, 0, 255, 255, 255, 0))  # blue, green, red, reserved
    offset = 14 + 40 + len(colours)
    info = struct.pack(
        "<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels), 3780, 3780, 2, 2
    )
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + colours + pixels


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def zlib_stored(data):
    """A zlib stream holding data in stored (uncompressed) deflate blocks."""
    out = b"\x78\x01"
    for start in range(0, max(len(data), 1), 65535):
        block = data[start : start + 65535]
        final = start + 65535 >= len(data)
        out += struct.pack("<BHH", final, len(block), len(block) ^ 0xFFFF) + block
    return out + struct.pack(">I", zlib.adler32(data))


def png_4bit(rows, palette):
    """An indexed PNG, 4 bits per pixel, with the transparent entries in tRNS."""
    index = {ch: i for i, (ch, _, _) in enumerate(palette)}
    height, width = len(rows), len(rows[0])
    raw = b""
    for row in rows:
        nibbles = [index[ch] for ch in row] + [0] * (width % 2)
        raw += b"\x00" + bytes(a << 4 | b for a, b in zip(nibbles[::2], nibbles[1::2]))
    alphas = bytes(255 if opaque else 0 for _, _, opaque in palette)
    alphas = alphas.rstrip(b"\xff")  # entries past the end of tRNS are opaque
    return (
        b"\x89PNG\r\n\x1a\n"
        + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
        + png_chunk(b"PLTE", b"".join(bytes(rgb) for _, rgb, _ in palette))
        + png_chunk(b"tRNS", alphas)
        + png_chunk(b"IDAT", zlib_stored(raw))
        + png_chunk(b"IEND", b"")
    )


def scaled(rows, size):
    """The pixel map at size x size, each pixel taken from the map's pixel under its centre.

    A centre on the border of two pixels takes the one farther from the middle, so a map
    that is symmetric stays so (the rabbit is, left to right).
    """
    def sources(count, length):
        near = [(2 * i + 1) * length // (2 * count) for i in range(count // 2)]
        middle = [length // 2] if count % 2 else []
        return near + middle + [length - 1 - i for i in reversed(near)]

    columns = sources(size, len(rows[0]))
    return ["".join(rows[y][x] for x in columns) for y in sources(size, len(rows))]


def svg_squares(rows, palette):
    """An SVG of the pixel map: each run of one colour along a row is one rectangle.

    crispEdges asks the renderer not to smooth the squares' edges either.
    """
    colours = {ch: "#%02x%02x%02x" % rgb for ch, rgb, opaque in palette if opaque}
    height, width = len(rows), len(rows[0])
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>\n',
        "<!-- SPDX-FileCopyrightText: The bm-visualizer developers -->\n",
        "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n",
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}"'
        f' viewBox="0 0 {width} {height}" shape-rendering="crispEdges">\n',
    ]
    for y, row in enumerate(rows):
        x = 0
        while x < width:
            run = len(row[x:]) - len(row[x:].lstrip(row[x]))
            if row[x] in colours:
                out.append(f'<rect x="{x}" y="{y}" width="{run}" height="1"'
                           f' fill="{colours[row[x]]}"/>\n')
            x += run
    out.append("</svg>\n")
    return "".join(out).encode("ascii")


# The sizes of the icon theme's folders; 32 is the map itself.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)


def check_arrow(rows):
    height, width = len(rows), len(rows[0])
    assert height == 15, "the arrow strip is 15 pixels high"
    assert width <= 17, "arrows 19 pixels apart must not touch"
    assert rows[-1][0] == ".", "the bottom-left pixel is the see-through colour"
    tip = [x for x, ch in enumerate(rows[-1]) if ch == "#"]
    assert tip and all(abs(2 * x - (width - 1)) <= 1 for x in tip), "tip off centre"


def check_icon(rows, palette):
    assert len(rows) == 32 and len(rows[0]) == 32
    assert len(palette) <= 16
    clear = {ch for ch, _, opaque in palette if not opaque}
    # Every fur pixel next to the background is outline, so the head shows on white.
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in clear or ch == "K":
                continue
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                inside = 0 <= nx < 32 and 0 <= ny < 32
                assert inside and rows[ny][nx] not in clear, f"gap in outline at {x},{y}"


def main():
    arrow = rows_of(ARROW, "#.")
    check_arrow(arrow)
    icon = rows_of(ICON, "".join(ch for ch, _, _ in ICON_PALETTE))
    check_icon(icon, ICON_PALETTE)
    write(os.path.join(DATA, "arr.bmp"), bmp_1bit(arrow))
    write(os.path.join(DATA, "bm-visualizer.png"), png_4bit(icon, ICON_PALETTE))
    theme = os.path.join(DATA, "icons", "hicolor")
    for size in ICON_SIZES:
        if size != 32:  # the theme's 32 x 32 icon is data/bm-visualizer.png itself
            write(os.path.join(theme, f"{size}x{size}", "apps", "bm-visualizer.png"),
                  png_4bit(scaled(icon, size), ICON_PALETTE))
    write(os.path.join(theme, "scalable", "apps", "bm-visualizer.svg"),
          svg_squares(icon, ICON_PALETTE))


if __name__ == "__main__":
    main()
