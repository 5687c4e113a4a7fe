// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "colours.h"

#include <QColor>
#include <QWidget>

// A rectangle shape: a one-pixel outline in the pen colour on the widget's border, the inside
// filled with the brush colour, nothing anti-aliased.
class TShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor)
    Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)

public:
    explicit TShape(QWidget *parent = nullptr);

    QColor penColor() const { return pen; }
    void setPenColor(const QColor &colour);
    QColor brushColor() const { return brush; }
    void setBrushColor(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor pen = QColor::fromRgb(clBlack);
    QColor brush = QColor::fromRgb(clBtnFace());
};
