// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
