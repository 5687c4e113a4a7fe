// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace testsupport {

// A file of the shipped data folder.
QString dataFile(const QString &name);

// Makes path, created if need be, the working directory of the process, holding a copy of the
// shipped arrow picture as arr.bmp when withArrow is set. False if any of it failed.
[[nodiscard]] bool enterWorkingDirectory(const QString &path, bool withArrow = true);

} // namespace testsupport
