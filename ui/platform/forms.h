#pragma once

class QWidget;

// Applies what a form resource says through dynamic properties that Qt's own properties
// cannot express, to the root and every descendant that carries them:
// - fontFamily, fontPixelSize (pixels, not points) and fontBold: the widget's font; a widget
//   without them inherits its parent's;
// - faceColor: the background colour by its name ("clBtnFace", "clMoneyGreen").
void applyFormProperties(QWidget *root);
