// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Response benchmark: the program started as main starts it, then the time from a press of Step
// (a synthetic click) until the strips have been repainted, at the worst case n = 55, m = 7;
// the same for DrawCellStrip of 55 cells and for a full run. Prints median, 99th percentile and
// maximum. Message boxes are captured, so nothing blocks.
//
//   bm-bench-step [--presses N] [--runs N]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; the repaint is the one
// the program asks for (the posted update requests, processed by processEvents, which paints
// the changed parts into the window's backing store and flushes them).

#include "accepting.h"
#include "bitmap.h"
#include "image.h"
#include "messageboxes.h"
#include "messages.h"
#include "startup.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Counts the paint events of the four strips.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

struct Figures {
    std::vector<double> us;

    void time(const std::function<void()> &what) {
        const auto t0 = Clock::now();
        what();
        const auto t1 = Clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }

    void print(const char *name) {
        std::sort(us.begin(), us.end());
        const std::size_t n = us.size();
        if (n == 0) {
            return;
        }
        const double med = n % 2 ? us[n / 2] : (us[n / 2 - 1] + us[n / 2]) / 2;
        const std::size_t p99 = std::min(n - 1, std::size_t(std::ceil(0.99 * double(n))) - 1);
        std::printf("%-46s %7zu %10.1f %10.1f %10.1f\n", name, n, med, us[p99], us.back());
    }
};

void settle() {
    QCoreApplication::processEvents();
}

// The lines accepted through the Settings dialog's own Accept, as the user accepts them.
void accept(TForm2 &dialog, const std::string &input, const std::string &search) {
    testsupport::acceptLines(dialog, input, search);
    settle();
}

} // namespace

int main(int argc, char **argv) {
    int presses = 2000;
    int runs = 1000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--presses" && i + 1 < argc) {
            presses = std::atoi(argv[++i]);
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--presses N] [--runs N]\n", argv[0]);
            return 2;
        }
    }
    if (presses < 1 || runs < 1) {
        std::fprintf(stderr, "the counts must be at least 1\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (chdir(BM_DATA_DIR) != 0) {
        std::fprintf(stderr, "cannot enter the data folder %s\n", BM_DATA_DIR);
        return 1;
    }
    int reports = 0;
    int otherBoxes = 0;
    setMessageBoxHook([&](BoxKind kind, const QString &, const QString &text) {
        if (kind == BoxKind::Message &&
            (text == QLatin1String(foundMessage) || text == QLatin1String(notFoundMessage))) {
            ++reports;
        } else {
            ++otherBoxes;
            std::fprintf(stderr, "unexpected box: %s\n", qPrintable(text));
        }
    });

    Program program(argc, argv);
    program.show();
    TForm1 &form = program.Form1;
    for (int i = 0; i < 1000 && !(ArrowBitmap() && !ArrowBitmap()->Empty()) && !otherBoxes; ++i) {
        settle();
        usleep(1000);
    }
    if (!ArrowBitmap() || ArrowBitmap()->Empty()) {
        std::fprintf(stderr, "the main window did not load arr.bmp\n");
        return 1;
    }
    PaintCounter counter;
    for (TImage *strip : {form.strin, form.subs, form.Image1, form.Image2}) {
        strip->installEventFilter(&counter);
    }

    // Every cell drawn, and every alignment matches six characters before the mismatch at
    // position 1: 49 alignments of 8 presses each, then not found.
    const std::string input(55, 'a');
    const std::string search = "baaaaaa";

    std::printf("Qt %s, platform %s; times in microseconds\n", qVersion(),
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-46s %7s %10s %10s %10s\n", "", "count", "median", "p99", "max");

    Figures stepRepaint, stepOnly, stepPanel;
    int pressesWithoutPaint = 0;
    accept(program.Form2, input, search);
    for (int i = 0; i < presses; ++i) {
        if (!form.step->isEnabled()) {
            accept(program.Form2, input, search);
        }
        const int before = counter.paints;
        stepRepaint.time([&] {
            form.step->click();
            settle();
        });
        pressesWithoutPaint += counter.paints == before ? 1 : 0;
    }
    stepRepaint.print("Step click + repaint (n 55, m 7)");

    accept(program.Form2, input, search);
    for (int i = 0; i < presses; ++i) {
        if (!form.step->isEnabled()) {
            accept(program.Form2, input, search);
        }
        stepOnly.time([&] { form.stepClick(); });
        settle();
    }
    stepOnly.print("stepClick alone, no repaint");

    accept(program.Form2, input, search);
    for (int i = 0; i < presses; ++i) {
        if (!form.step->isEnabled()) {
            accept(program.Form2, input, search);
        }
        stepPanel.time([&] {
            form.step->click();
            form.Panel1->repaint();
        });
        settle();
    }
    stepPanel.print("Step click + forced repaint of all strips");

    Figures cells, cellsOnly;
    for (int i = 0; i < runs; ++i) {
        form.ClearAllStrips();
        settle();
        cells.time([&] {
            form.DrawCellStrip(StripLine::Input, input);
            settle();
        });
    }
    cells.print("DrawCellStrip 55 cells + repaint");
    for (int i = 0; i < runs; ++i) {
        form.ClearAllStrips();
        settle();
        cellsOnly.time([&] { form.DrawCellStrip(StripLine::Input, input); });
        settle();
    }
    cellsOnly.print("DrawCellStrip 55 cells, no repaint");

    Figures fullRun;
    const int reportsBefore = reports;
    for (int i = 0; i < runs; ++i) {
        accept(program.Form2, input, search);
        fullRun.time([&] {
            form.s2f->click();
            settle();
        });
    }
    fullRun.print("Search 2 find click + repaint (343 compares)");
    if (reports - reportsBefore != runs) {
        std::fprintf(stderr, "a full run did not report its outcome\n");
        return 1;
    }
    if (pressesWithoutPaint > 0) {
        std::printf("(%d Step presses repainted no strip)\n", pressesWithoutPaint);
    }
    return otherBoxes == 0 ? 0 : 1;
}
