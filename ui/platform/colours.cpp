#include "colours.h"

#include <QApplication>
#include <QPalette>

TColor clBtnFace() {
    return QApplication::palette().color(QPalette::Window).rgb();
}
