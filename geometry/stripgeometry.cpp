// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The geometry is data; this unit compiles it on its own, without Qt, and holds it to the
// relations the strips rely on.

#include "stripgeometry.h"

namespace stripgeometry {

// Cells are 23 by 20 and each covers the four rightmost columns of the one before it.
static_assert(cellRect(0).width() == 23 && cellRect(0).height() == 20);
static_assert(cellRect(1).left == cellRect(0).right - 4);
// The glyph stands inside its cell, the arrow over it.
static_assert(cellRect(3).contains(textOrigin(3)));
static_assert(arrowX(4) == cellRect(3).left + 6);
// The arrow strips lie over the cell strips' top rows, which no cell uses.
static_assert(arrowStrip.height <= cellRect(0).top);
// The window shows cells 1 to 52 whole and cell 53 without its right outline.
static_assert(cellRect(51).right <= visibleStripWidth && cellRect(52).right > visibleStripWidth);

} // namespace stripgeometry
