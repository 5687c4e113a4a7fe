#include "startup.h"

#include "about.h"
#include "algorithm.h"
#include "application.h"
#include "settings.h"

#include <QApplication>
#include <QIcon>

int runProgram(int argc, char **argv) {
    QApplication app(argc, argv);
    application::setTitle(
        QStringLiteral("The Boyer-Moore Fast String Searching Algorithm Visualizer"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/bm-visualizer.png")));

    // The first window created is the main window; the dialogs belong to it.
    TForm1 Form1;
    TForm4 Form4(&Form1);
    TForm2 Form2(&Form1);
    Form1.setDialogs(&Form2, &Form4);

    Form1.show();
    return app.exec();
}
