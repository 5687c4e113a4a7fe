// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// bm-desktop-words INPUT SEARCH PRESSES: what the desktop program's main window tells a screen
// reader for a session, as JSON on standard output, for the browser edition's tests to compare
// its live region with. The real main window and Settings dialog on the offscreen platform: the
// two lines (UTF-8) typed into the dialog and accepted, then PRESSES, one letter a press:
// s for Step, r for "Search 2 find". Message boxes are taken by the boxes' test hook.
//
//   {"accepted": WORDS, "boxes": [TEXT...], "strips": [INPUT STRIP, SEARCH STRIP],
//    "presses": [{"words": WORDS, "boxes": [TEXT...]}, ...]}
//
// WORDS is the search state's description after the action; boxes are the texts of the boxes
// the action opened; strips, the two cell strips' descriptions after Accept.

#include "algorithm.h"
#include "boxes.h"
#include "image.h"
#include "settings.h"

#include <QApplication>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

QJsonArray texts(testsupport::BoxLog &log) {
    QJsonArray all;
    for (const testsupport::Box &box : log.boxes) {
        all.append(box.text);
    }
    log.boxes.clear();
    return all;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bm-desktop-words INPUT SEARCH PRESSES\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication::setDesktopSettingsAware(false);
    int appArgc = 1;
    QApplication app(appArgc, argv);

    testsupport::BoxLog log;
    TForm1 form1;
    TForm2 form2(&form1);
    form1.setDialogs(&form2, nullptr);
    // No phrase file is read: the dialog's input line is typed in.
    form2.setPhraseChooser([] { return 0; });
    form1.reset();

    // The lines typed in once the dialog has opened, then Accept.
    QTimer::singleShot(0, &form2, [&] {
        form2.Edit1->setText(QString::fromUtf8(argv[1]));
        form2.Edit2->setText(QString::fromUtf8(argv[2]));
        form2.Button1->click();
        if (form2.isVisible()) {
            form2.reject();
        }
    });
    form1.Button3Click();
    QJsonObject session;
    session[QStringLiteral("accepted")] = form1.Panel1->accessibleDescription();
    session[QStringLiteral("boxes")] = texts(log);
    session[QStringLiteral("strips")] =
        QJsonArray{form1.strin->accessibleDescription(), form1.subs->accessibleDescription()};

    QJsonArray presses;
    for (const char press : std::string(argv[3])) {
        if (press == 's') {
            form1.stepClick();
        } else if (press == 'r') {
            form1.s2fClick();
        } else {
            std::fprintf(stderr, "bm-desktop-words: a press is s or r, not %c\n", press);
            return 2;
        }
        presses.append(QJsonObject{{QStringLiteral("words"), form1.Panel1->accessibleDescription()},
                                   {QStringLiteral("boxes"), texts(log)}});
    }
    session[QStringLiteral("presses")] = presses;
    const QByteArray json = QJsonDocument(session).toJson(QJsonDocument::Compact);
    std::fwrite(json.data(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
