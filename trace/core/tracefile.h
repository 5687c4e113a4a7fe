// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

// Writes bytes to the file at path (UTF-8) and returns why it failed, naming the file.
//
// A regular file, or a name that does not exist yet, is written whole or not at all: into a
// temporary file in the same folder, renamed over path once all of it is written. Nothing but
// a regular file is ever renamed over. A character device, a FIFO or a pipe (/dev/null,
// /dev/tty, /dev/stdout into a pipe) is written in place, as any program writes to it. A
// regular file that is the process's own standard output or error (/dev/stdout sent to a
// file) is written through that descriptor, after what is there already, so that neither is
// lost; whatever is buffered for it must be flushed before. A folder or a block device is
// refused. A write that takes only part of the bytes is a failure.
std::optional<std::string> writeWhole(const std::string &path, std::string_view bytes);
