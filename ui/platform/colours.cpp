// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "colours.h"

#include <QApplication>
#include <QPalette>

TColor clBtnFace() {
    return QApplication::palette().color(QPalette::Window).rgb();
}
