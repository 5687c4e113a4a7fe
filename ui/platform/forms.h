// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "colours.h"

#include <Qt>

#include <optional>

class QSize;
class QString;
class QWidget;

// Applies what a form resource says through dynamic properties that Qt's own properties
// cannot express, to the root and every descendant that carries them:
// - fontFamily, fontPixelSize (pixels, not points) and fontBold: the widget's font; a widget
//   without them inherits its parent's;
// - faceColor: the background colour by its name ("clBtnFace", "clMoneyGreen"). A name that
//   colourNamed does not know stops a debug build at once and is warned about in a release
//   build, which then uses the button-face colour.
void applyFormProperties(QWidget *root);

// The colours a form may name: clBtnFace, clMoneyGreen, clRed, clBlack.
std::optional<TColor> colourNamed(const QString &name);

// A window of a fixed size with a caption that holds only a close box: a normal window
// (Qt::Window) or a tool window (Qt::Tool).
void setFixedCaptionWindow(QWidget *window, Qt::WindowType type, const QSize &size);
