// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accepting.h"

#include "cp1251.h"
#include "settings.h"

#include <QLineEdit>

namespace testsupport {

void acceptLines(TForm2 &dialog, const std::string &input, const std::string &search) {
    // Decoding from Windows-1251 puts in the boxes the text a user would type; Button1Click then
    // works on the boxes as after a real click.
    dialog.Edit1->setText(cp1251::decode(input));
    dialog.Edit2->setText(cp1251::decode(search));
    dialog.Button1Click();
}

} // namespace testsupport
