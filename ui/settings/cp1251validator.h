// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QValidator>

// Keeps an edit box to what a line can hold: text that Windows-1251 can represent. A typed or
// pasted character without a Windows-1251 byte is refused, and the box keeps its text; a paste
// holding one is refused whole. Nothing is ever replaced.
class Cp1251Validator : public QValidator {
    Q_OBJECT

public:
    explicit Cp1251Validator(QObject *parent);

    State validate(QString &input, int &pos) const override;
};
