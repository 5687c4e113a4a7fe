// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "algorithm.h"

#include "cp1251names.h"
#include "ui_algorithm.h"

#include "application.h"
#include "bitmap.h"
#include "engine.h"
#include "forms.h"
#include "messageboxes.h"
#include "narration.h"
#include "placement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScopedValueRollback>

namespace {

// The arrow picture, loaded when the main window first becomes active.
std::unique_ptr<TBitmap> arrowBitmap;

} // namespace

SearchState &searchState() {
    static SearchState state;
    return state;
}

TBitmap *ArrowBitmap() {
    return arrowBitmap.get();
}

void setArrowBitmap(std::unique_ptr<TBitmap> arrow) {
    arrowBitmap = std::move(arrow);
}

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>()) {
    ui->setupUi(this);
    Panel1 = ui->Panel1;
    subs = ui->subs;
    MainMenu1 = ui->MainMenu1;
    N1 = ui->N1;
    N2 = ui->N2;
    N3 = ui->N3;
    N4 = ui->N4;
    N5 = ui->N5;
    Panel2 = ui->Panel2;
    step = ui->step;
    s2f = ui->s2f;
    exitb = ui->exitb;
    Button3 = ui->Button3;
    strin = ui->strin;
    Image1 = ui->Image1;
    Image2 = ui->Image2;

    applyFormProperties(this);
    // The menu keeps the system's menu font, not the window's.
    MainMenu1->setFont(QGuiApplication::font());
    // A small caption with only a close box, a fixed size, the client area below the menu.
    setFixedCaptionWindow(this, Qt::Window,
                          ui->clientArea->minimumSize() + QSize(0, MainMenu1->sizeHint().height()));

    nameSurfaces();

    // No search can start before a pair of lines has been accepted, whatever happens to the
    // arrow picture at the first activation.
    SetSearchEnabled(false);
    // With Step and "Search 2 find" off, the first control of the tab chain that takes the focus
    // would be Exit; a keyboard user starts on Settings, the one thing to do first.
    Button3->setFocus();

    connect(step, &QPushButton::clicked, this, &TForm1::stepClick);
    connect(s2f, &QPushButton::clicked, this, &TForm1::s2fClick);
    connect(exitb, &QPushButton::clicked, this, &TForm1::exitbClick);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(N5, &QAction::triggered, this, &TForm1::N5Click);
}

TForm1::~TForm1() = default;

void TForm1::setDialogs(QDialog *settings, QDialog *about) {
    settingsDialog = settings;
    aboutDialog = about;
}

bool TForm1::event(QEvent *e) {
    switch (e->type()) {
    case QEvent::Show:
        if (!placed) {
            placed = true;
            placement::centreOnScreen(this);
        }
        if (!activated) {
            QMetaObject::invokeMethod(this, &TForm1::activateOnce, Qt::QueuedConnection);
        }
        break;
    case QEvent::WindowActivate:
        activateOnce();
        // After the screen reader has been told of the activation and the focused control.
        QMetaObject::invokeMethod(this, &TForm1::tellUntold, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void TForm1::activateOnce() {
    if (activated) {
        return;
    }
    activated = true;
    // Its error box is open as long as it runs.
    unlessBusy([this] { FormActivate(); });
}

void TForm1::FormActivate() {
    arrowBitmap = std::make_unique<TBitmap>();
    if (const auto failure = arrowBitmap->LoadFromFile(QStringLiteral("arr.bmp"))) {
        handleFailure(*failure);
        return;
    }
    arrowBitmap->Transparent = true;
    reset();
}

void TForm1::reset() {
    bm::reset(searchState(), *this);
}

template <typename Body> void TForm1::unlessBusy(Body body) {
    if (busy) {
        return;
    }
    const QScopedValueRollback<bool> running(busy, true);
    body();
}

void TForm1::exitbClick() {
    application::halt(0);
}

void TForm1::s2fClick() {
    unlessBusy([this] { pressSearch(true); });
}

void TForm1::stepClick() {
    unlessBusy([this] { pressSearch(false); });
}

void TForm1::pressSearch(bool wholeRun) {
    PressNarration told(cp1251::byteNames(), searchState(), wholeRun);
    narration = &told;
    if (wholeRun) {
        bm::fullRun(searchState(), *this, &told);
    } else {
        bm::step(searchState(), *this, &told);
    }
    narration = nullptr;
    // A search that ended has disabled Step and Search 2 find and sent the focus on.
    announce(told.words(searchState()), step->isEnabled() ? Told::kept : Told::once);
}

void TForm1::N3Click() {
    unlessBusy([this] { close(); });
}

void TForm1::N5Click() {
    unlessBusy([this] {
        if (aboutDialog) {
            aboutDialog->exec();
        }
    });
}

void TForm1::Button3Click() {
    unlessBusy([this] {
        if (settingsDialog && settingsDialog->exec() == QDialog::Accepted) {
            announce(acceptedWords(cp1251::byteNames(), searchState()), Told::once);
        }
    });
}
