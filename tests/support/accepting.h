// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

class TForm2;

namespace testsupport {

// A pair of lines (Windows-1251 bytes) accepted the way the user accepts them: put into the
// Settings dialog's boxes and its own Button1Click run, which checks them, stores them, draws
// them on the main window and enables the search. The dialog need not be open.
void acceptLines(TForm2 &dialog, const std::string &input, const std::string &search);

} // namespace testsupport
