// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bytenames.h"

// The names of the 256 Windows-1251 bytes for the words, decoded once through this codec.
namespace cp1251 {

const ByteNames &byteNames();

} // namespace cp1251
