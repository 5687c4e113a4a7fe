// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "surface.h"

#include <algorithm>
#include <utility>

namespace web {

using stripgeometry::Point;
using stripgeometry::Rect;
using stripgeometry::Size;

// The bitmap is width times height pixels in row-major order, all white at first. The product is
// taken in size_t.
Surface::Surface(Size size, bool transparent)
    : size(size), transparent(transparent),
      bitmap(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), white) {}

// Right and bottom edges are exclusive. On a surface 10 wide, left -3 and right 4 clip to 0 to 4.
// An area wholly off the bitmap becomes all zeros, so callers' loops skip it and its width is 0.
Rect Surface::clip(Rect area) const {
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, size.width);
    area.bottom = std::min(area.bottom, size.height);
    if (area.right <= area.left || area.bottom <= area.top) {
        return {0, 0, 0, 0};
    }
    return area;
}

std::uint32_t Surface::pixel(int x, int y) const {
    return bitmap[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                  static_cast<std::size_t>(x)];
}

void Surface::fill(const Rect &area, std::uint32_t colour) {
    const Rect part = clip(area);
    for (int y = part.top; y < part.bottom; ++y) {
        const auto row = bitmap.begin() + static_cast<std::ptrdiff_t>(y) * size.width;
        std::fill(row + part.left, row + part.right, colour);
    }
    // A fill that lands on the bitmap marks both the shown copy and the change flag.
    if (part.width() > 0) {
        seenStale = changed = true;
    }
}

void Surface::copyOpaque(const Picture &picture, Point from, Size part, int x, int y) {
    const Rect area = clip({x, y, x + part.width, y + part.height});
    for (int ty = area.top; ty < area.bottom; ++ty) {
        for (int tx = area.left; tx < area.right; ++tx) {
            // A pixel's offset into the part equals its offset from (x, y), so clipping on the
            // left or top skips the matching picture pixels.
            const std::uint32_t p = picture.at(from.x + tx - x, from.y + ty - y);
            // Alpha sits in the top byte, as rgb() packs it. Only fully opaque pixels are copied;
            // the rest leave the bitmap as it was.
            if ((p >> 24) == 0xFF) {
                bitmap[static_cast<std::size_t>(ty) * static_cast<std::size_t>(size.width) +
                       static_cast<std::size_t>(tx)] = p;
            }
        }
    }
    if (area.width() > 0) {
        seenStale = changed = true;
    }
}

void Surface::drawKeyed(const Picture &picture, int x, int y) {
    if (picture.empty()) {
        return;
    }
    // The key comes from the picture's bottom-left pixel. Every pixel equal to it is left out,
    // wherever it lies.
    const std::uint32_t key = picture.at(0, picture.height - 1);
    const Rect area = clip({x, y, x + picture.width, y + picture.height});
    for (int ty = area.top; ty < area.bottom; ++ty) {
        for (int tx = area.left; tx < area.right; ++tx) {
            const std::uint32_t p = picture.at(tx - x, ty - y);
            if (p != key) {
                bitmap[static_cast<std::size_t>(ty) * static_cast<std::size_t>(size.width) +
                       static_cast<std::size_t>(tx)] = p;
            }
        }
    }
    if (area.width() > 0) {
        seenStale = changed = true;
    }
}

// An opaque surface hands out its bitmap directly. A transparent one rebuilds its copy only after
// a change: pixels matching the bitmap's bottom-left colour become 0, which is fully transparent.
const std::vector<std::uint32_t> &Surface::shown() {
    if (!transparent) {
        return bitmap;
    }
    if (seenStale) {
        seen = bitmap;
        const std::uint32_t key = pixel(0, size.height - 1);
        std::replace(seen.begin(), seen.end(), key, std::uint32_t{0});
        seenStale = false;
    }
    return seen;
}

// The flag is returned and cleared together, so each batch of changes is reported once.
bool Surface::takeChanged() {
    return std::exchange(changed, false);
}

} // namespace web
