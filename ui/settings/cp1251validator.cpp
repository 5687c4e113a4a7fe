// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cp1251validator.h"

#include "cp1251.h"

Cp1251Validator::Cp1251Validator(QObject *parent) : QValidator(parent) {}

QValidator::State Cp1251Validator::validate(QString &input, int &) const {
    // Never Intermediate: any unrepresentable character makes the whole edit Invalid, so the line
    // edit rejects it and keeps its previous text.
    return cp1251::representable(input) ? Acceptable : Invalid;
}
