// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A few file descriptors held in reserve from start-up, so that a message box can still be
// shown when the process has used up its open-file limit, as when it reports "Too many open
// files". Qt needs free descriptors to show a window: on X11 it opens the icon theme's cache for
// the box's icon, and with none free the box never gets drawn and the program hangs waiting
// for the X server. Standard C++ and POSIX only.
namespace spareDescriptors {

// How many descriptors the reserve holds when it is full.
inline constexpr int reserveSize = 8;

// Fills the reserve as far as free descriptors allow; returns how many it holds.
int reserve();

// How many the reserve holds now.
int held();

// Gives the reserve back to the process while it lives (around a message box), and fills the
// reserve again when it goes.
class Released {
public:
    Released();
    ~Released();
    Released(const Released &) = delete;
    Released &operator=(const Released &) = delete;
};

} // namespace spareDescriptors
