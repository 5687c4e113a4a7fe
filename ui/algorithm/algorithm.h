// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How data flows through the main window:
//
//   first activation (FormActivate) -- arr.bmp --> ArrowBitmap(), then reset: strips blank
//   Settings dialog's Accept (TForm2::Button1Click)
//       --> reset, SearchState::SearchLine and InputLine (searchState())
//       --> DrawCellStrip: cells on strin (input line) and subs (search line), Step enabled
//   Step (stepClick)         --> step(searchState(), *this, observer)
//   Search 2 find (s2fClick) --> fullRun(searchState(), *this, observer)
//       the engine moves the SearchState on and calls back through StripView:
//       DrawArrowPair --> arrows on Image1 (input) and Image2 (search)
//       ClearArrowStrips --> after a mismatch, before the shifted alignment
//       ShowReport, then reset --> the outcome's message box, then blank strips, Step disabled
//   and tells a PressNarration (the observer) what it compared and shifted; after the press
//   its words go to a notice that a screen reader speaks at once, to the search state's
//   (Panel1) accessible description, and, while the search goes on, to the focused control's
//   (announce, spoken.cpp). Each cell strip is also an accessible text of its characters.
//
// The window keeps no search state of its own: what the four strips show is drawn once, as
// the engine asks, and stays until it is drawn over.

#pragma once

#include "searchstate.h"
#include "stripview.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QDialog;
class QFrame;
class QMenu;
class QMenuBar;
class QPushButton;
class PressNarration;
class TBitmap;
class TImage;
class TNotice;

namespace Ui {
class TForm1;
}

// The one search state of the process.
SearchState &searchState();

// The arrow picture, from the main window's first activation on; null before it.
TBitmap *ArrowBitmap();
// Gives the strips their arrow picture without that activation, for drawing them where no
// window is shown (the trace tool's pictures).
void setArrowBitmap(std::unique_ptr<TBitmap> arrow);

// The outline of cell index (from 0) of a cell strip, in the strip's coordinates.
QRect cellOutline(int index);

// The main window: the button bar, the menu and the four drawing surfaces on which the
// search is shown.
class TForm1 : public QMainWindow, public StripView {
    Q_OBJECT

    std::unique_ptr<Ui::TForm1> ui;

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The controls of the form resource.
    QFrame *Panel1;
    TImage *subs;
    QMenuBar *MainMenu1;
    QMenu *N1;
    QMenu *N2;
    QAction *N3;
    QAction *N4;
    QAction *N5;
    QFrame *Panel2;
    QPushButton *step;
    QPushButton *s2f;
    QPushButton *exitb;
    QPushButton *Button3;
    TImage *strin;
    TImage *Image1;
    TImage *Image2;

    // The dialogs that Settings and Help > About... open; start-up sets them once they exist.
    void setDialogs(QDialog *settings, QDialog *about);

    // What the search shows, on the four surfaces.
    void ClearArrowStrips() override;
    void DrawArrowPair(int p, int j) override;
    void DrawCellStrip(StripLine line, const std::string &bytes) override;
    void ClearAllStrips() override;
    void SetSearchEnabled(bool enabled) override;
    void ShowReport(const std::string &text) override;

public slots:
    void reset();
    void exitbClick();
    void FormActivate();
    void s2fClick();
    void stepClick();
    void N3Click();
    void N5Click();
    void Button3Click();

protected:
    bool event(QEvent *event) override;

private:
    // FormActivate once: at the first activation, or after the first show on window systems
    // that never activate a window, whichever comes first.
    void activateOnce();
    // Runs a handler's body unless a handler is still running: one that waits in a modal box or
    // dialog it opened. Step, Search 2 find, Settings and the menu items then do nothing,
    // whether the keyboard, the mouse or an accessibility action asks.
    template <typename Body> void unlessBusy(Body body);

    // One press of Step (or of "Search 2 find" with wholeRun), told to a screen reader once the
    // engine is done with it.
    void pressSearch(bool wholeRun);
    // Accessible names and roles of the strips and the panels, and the notice, at construction.
    void nameSurfaces();
    // How long the focused control keeps the words of an announcement: as its description
    // until the next one, or not at all.
    enum class Told { kept, once };
    // Tells a screen reader what a press or an accepted pair changed, at once (the notice,
    // unless the focused control's changed description is spoken by itself), and keeps the
    // words in the search state's description.
    void announce(const std::string &words, Told told);
    // The words of an announcement made while the window was not active, once it is.
    void tellUntold();
    // What a cell strip shows, for a screen reader: its characters (UTF-8) as its text, and the
    // words for them as its description.
    void setStripText(TImage *strip, const std::string &characters, const std::string &words);

    bool activated = false;
    bool placed = false;
    bool busy = false;
    QDialog *settingsDialog = nullptr;
    QDialog *aboutDialog = nullptr;
    // The press under way, while the engine runs it.
    PressNarration *narration = nullptr;
    // The control that holds the last announcement in its description.
    QPointer<QWidget> announced;
    // What a screen reader is told to speak at once, and words waiting for the window to
    // become active again.
    TNotice *notice = nullptr;
    QString untold;
};
