// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The start-up benchmark's baseline: a bare widget of the main window's size (WIDTHxHEIGHT as
// the one argument; 1017x262 without it), shown the same way, ending once it has first been
// painted. Built with BM_REFERENCE, the reference: a main window of that size with a menu bar
// and one labelled button, what any window with text costs. Built with BM_SKELETON, the
// skeleton: a plain Qt main window of that size with the program's two menus and their items
// and its green bar of four buttons, and nothing of the program's own.

#include "firstpaint.h"

#include <QApplication>
#include <QFrame>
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
#if defined(BM_SKELETON)
    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Exit"));
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Help"))->setEnabled(false);
    help->addAction(QStringLiteral("About..."));
    QWidget client;
    window.setCentralWidget(&client);
    QFrame bar(&client);
    bar.setGeometry(0, 16, width, 57);
    bar.setAutoFillBackground(true);
    QPalette green = bar.palette();
    green.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));
    bar.setPalette(green);
    QPushButton step(QStringLiteral("Step"), &bar);
    QPushButton run(QStringLiteral("Search 2 find"), &bar);
    QPushButton settings(QStringLiteral("Settings"), &bar);
    QPushButton exit(QStringLiteral("Exit"), &bar);
    int x = 64;
    for (QPushButton *button : {&step, &run, &settings, &exit}) {
        button->setGeometry(x, 16, 150, 25);
        x += 240;
    }
#elif defined(BM_REFERENCE)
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
