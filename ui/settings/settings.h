// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How data flows through the Settings dialog:
//
//   each opening (FormActivate) -- phrases.txt, line 1 to 5 --> Edit1 (the input line)
//       or the error box when the file cannot be read; Edit2 keeps what it held
//   Accept (Button1Click) --> TForm1::reset --> Edit2 and Edit1 as Windows-1251 bytes
//       --> SearchState::SearchLine and InputLine
//       --> acceptMessage: too long or empty --> ShowReport; the dialog stays open
//       --> otherwise DrawCellStrip of both lines on the main window, Step and
//           Search 2 find enabled, the dialog closed; the search itself then runs from the
//           main window's buttons through step and fullRun
//
// The close box leaves everything as it was.

#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class TForm1;

namespace Ui {
class TForm2;
}

// The Settings dialog: the two lines of a search. Each opening offers a random phrase from
// "phrases.txt" as the input line; Accept checks both lines, stores them in the search state,
// draws them on the main window and enables the search.
class TForm2 : public QDialog {
    Q_OBJECT

    std::unique_ptr<Ui::TForm2> ui;

public:
    explicit TForm2(TForm1 *form1);
    ~TForm2() override;

    // The controls of the form resource.
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *Button1;

    // Where the number of the phrase offered at an opening (1 to 5) comes from. By default a
    // random generator seeded from the time of day in milliseconds; an empty function restores
    // that.
    void setPhraseChooser(std::function<int()> chooser);

public slots:
    void Button1Click();
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // FormActivate for the opening in progress, unless it has run for it already.
    void activateOnce(unsigned opening);

    TForm1 *form1;
    std::function<int()> choosePhrase;
    // Counts the openings; FormActivate has run for the opening numbered activatedOpening.
    unsigned openings = 0;
    unsigned activatedOpening = 0;
};
