// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How data flows through the About box: none of the search's. Help > About... (TForm1::N5Click)
// opens it modally; it shows the form file's fixed texts and the application icon, and Escape
// (FormKeyDown, Memo1KeyDown) or the close box closes it. SearchState and the main window's
// strips are left as they were: no activation and no reset follow.

#pragma once

#include <QDialog>
#include <QPixmap>

#include <memory>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class TShape;

namespace Ui {
class TForm4;
}

// The About box: title, credits and the application icon. Escape closes it.
class TForm4 : public QDialog {
    Q_OBJECT

    std::unique_ptr<Ui::TForm4> ui;

public:
    explicit TForm4(QWidget *parent);
    ~TForm4() override;

    // The controls of the form resource.
    QLabel *label1;
    QLabel *label2;
    QLabel *image1;
    QLabel *label3;
    QPlainTextEdit *Memo1;
    TShape *Shape1;

    // Escape, with or without Shift, Ctrl or Alt, closes the box and accepts the event; any
    // other key is left alone and the event ignored. FormKeyDown takes the key presses that
    // reach the box itself, Memo1KeyDown those that reach the credit line.
    void FormKeyDown(QKeyEvent *key);
    void Memo1KeyDown(QKeyEvent *key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *key) override;
    void showEvent(QShowEvent *event) override;

private:
    void closeOnEscape(QKeyEvent *key);
    // See-through at 200 of 255, in whatever way the window system shows it.
    void beTranslucent();

    // The application icon as the form resource gives it, at 32 x 32 pixels.
    QPixmap icon;
};
