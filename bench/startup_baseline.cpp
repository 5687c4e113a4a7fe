// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up benchmark's baseline: a bare widget of the main window's size (WIDTHxHEIGHT as
// the one argument; 1017x262 without it), shown the same way, ending once it has first been
// painted. Built with BM_REFERENCE, the reference: a main window of that size with a menu bar
// and one labelled button, what any window with text costs.

#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

int main(int argc, char **argv) {
    const long long mainNs = firstpaint::nowNs();
    int width = 0;
    int height = 0;
    if (!firstpaint::windowSize(argc, argv, width, height)) {
        return 2;
    }
    QApplication app(argc, argv);
#ifdef BM_REFERENCE
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    QPushButton button(QStringLiteral("Step"), &window);
    button.setGeometry(64, 40, 150, 25);
#else
    QWidget window;
#endif
    window.setFixedSize(width, height);
    const firstpaint::Watcher watcher(&window, mainNs);
    window.show();
    return QApplication::exec();
}
