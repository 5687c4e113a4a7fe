// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

// Writes bytes to the file at path (UTF-8) whole or not at all: into a temporary file in the
// same folder, renamed over path once all of it is written. Returns why it failed, naming the
// file.
std::optional<std::string> writeWhole(const std::string &path, std::string_view bytes);
