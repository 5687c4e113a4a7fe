// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "about.h"
#include "algorithm.h"
#include "settings.h"

#include <QApplication>

// The program as main starts it: the application object with its title and icon, then the main
// window, the About box and the Settings dialog, created in that order. All of them live until
// the Program ends. The start-up benchmark starts the program through this same object.
class Program {
public:
    // argc must outlive the Program, as for QApplication.
    Program(int &argc, char **argv);
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Shows the main window; the two dialogs are shown modally on demand.
    void show();
    // The message loop until the main window closes; returns the process's exit status.
    int exec();

private:
    // The application object, its title and the window icon, before any window exists.
    struct Application : QApplication {
        Application(int &argc, char **argv);
    };

public:
    Application app;
    TForm1 Form1;
    TForm4 Form4;
    TForm2 Form2;
};
