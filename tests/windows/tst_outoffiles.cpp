// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Settings dialog opened with the process's open-file limit used up: the "Too many open
// files." box must be drawn, its text and its OK button readable. Runs on the offscreen
// platform, and with BM_TEST_XVFB=1 on a private Xvfb started here (on X11 Qt needs free
// descriptors to show a window at all).

#include "algorithm.h"
#include "application.h"
#include "deadline.h"
#include "settings.h"
#include "sparedescriptors.h"
#include "workdir.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// An Xvfb server of the test's own, on the display it picks; it dies with the test process.
class Xvfb {
public:
    Xvfb() {
        int ends[2];
        if (::pipe(ends) != 0) {
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(ends[0]);
            const std::string fd = std::to_string(ends[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        std::string number;
        pollfd wait{ends[0], POLLIN, 0};
        char c = 0;
        while (pid > 0 && ::poll(&wait, 1, 20000) == 1 && ::read(ends[0], &c, 1) == 1 &&
               c != '\n') {
            number += c;
        }
        ::close(ends[0]);
        if (!number.empty()) {
            display = ":" + number;
        }
    }
    ~Xvfb() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    // ":N", or empty when the server did not start.
    std::string display;

private:
    pid_t pid = -1;
};

// Every descriptor the open-file limit allows is taken, the limit first lowered to a little
// above what is open so that filling it is quick; both are given back when the object goes.
class UsedUpDescriptors {
public:
    UsedUpDescriptors() {
        if (::getrlimit(RLIMIT_NOFILE, &saved) != 0) {
            return;
        }
        const rlim_t open = rlim_t(QDir(QStringLiteral("/proc/self/fd")).count());
        rlimit lowered = saved;
        lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, open + 64);
        if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) {
            return;
        }
        limited = true;
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                full = errno == EMFILE;
                break;
            }
            taken.push_back(fd);
        }
    }
    ~UsedUpDescriptors() {
        for (const int fd : taken) {
            ::close(fd);
        }
        if (limited) {
            ::setrlimit(RLIMIT_NOFILE, &saved);
        }
    }
    UsedUpDescriptors(const UsedUpDescriptors &) = delete;
    UsedUpDescriptors &operator=(const UsedUpDescriptors &) = delete;

    // No descriptor is left.
    bool isFull() const { return full; }

private:
    rlimit saved{};
    bool limited = false;
    bool full = false;
    std::vector<int> taken;
};

// Pixels darker than mid-grey inside rect of picture: drawn text.
int inkIn(const QImage &picture, const QRect &rect) {
    int ink = 0;
    const QRect inside = rect & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ink += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return ink;
}

// What the box showed, taken from the screen while it was open.
struct SeenBox {
    bool seen = false;
    QString text;
    QImage shot;
    QRect label;  // in the box's coordinates
    QRect button; // the OK button, likewise
    QRect frame;  // on the screen
    QRect screen;
};

} // namespace

class OutOfFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase();
    void reserveLeavesStandardDescriptorsClosed();
    void boxIsReadable();
};

void OutOfFilesTest::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(testsupport::enterWorkingDirectory(dir.path()));
    QFile phrases(QStringLiteral("phrases.txt"));
    QVERIFY(phrases.open(QIODevice::WriteOnly));
    phrases.write("one\r\ntwo\r\n");
    phrases.close();
    application::setTitle(QStringLiteral("Visualizer title"));
    // The reserve is taken at start-up, while descriptors are free.
    QCOMPARE(spareDescriptors::held(), spareDescriptors::reserveSize);
}

void OutOfFilesTest::reserveLeavesStandardDescriptorsClosed() {
    // A child started without standard output refills the reserve after a box: the reserve
    // must not take descriptor 1, which would pass for standard output.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(STDOUT_FILENO);
        { const spareDescriptors::Released released; }
        const bool closed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1;
        _exit(closed && spareDescriptors::held() == spareDescriptors::reserveSize ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void OutOfFilesTest::boxIsReadable() {
    TForm1 form1;
    TForm2 form2(&form1);
    form2.setPhraseChooser([] { return 1; });
    form1.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));

    // Armed before the dialog opens: once the box has been on screen for a moment, take it
    // from the screen and press OK.
    SeenBox seen;
    QTimer poll;
    poll.setInterval(50);
    int ticksShown = 0;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || ++ticksShown < 6) {
            return;
        }
        poll.stop();
        seen.seen = true;
        seen.text = box->text();
        seen.shot = box->screen()->grabWindow(box->winId()).toImage();
        seen.frame = box->frameGeometry();
        seen.screen = box->screen()->geometry();
        if (const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen.label = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
        }
        QAbstractButton *ok = box->buttons().value(0);
        if (ok) {
            seen.button = QRect(ok->mapTo(box, QPoint(0, 0)), ok->size());
            ok->click();
        } else {
            box->done(0);
        }
    });
    poll.start();

    {
        Deadline deadline("the Settings dialog with no descriptor left", 30s);
        {
            const UsedUpDescriptors used;
            QVERIFY(used.isFull());
            form2.show();
            QElapsedTimer waited;
            waited.start();
            while (!seen.seen && waited.elapsed() < 15000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
        }
        QVERIFY2(deadline.finish(), "the dialog did not come back");
    }
    poll.stop();
    form2.close();

    QVERIFY2(seen.seen, "no box was shown");
    QCOMPARE(seen.text, QStringLiteral("Too many open files."));
    QVERIFY(!seen.shot.isNull());
    QVERIFY(!seen.label.isEmpty());
    QVERIFY(!seen.button.isEmpty());
    // The text and the button's caption are drawn, and the box lies on the screen.
    const int labelInk = inkIn(seen.shot, seen.label);
    const int buttonInk = inkIn(seen.shot, seen.button.adjusted(4, 4, -4, -4));
    QVERIFY2(labelInk > 60, qPrintable(QString("%1 dark pixels in the text").arg(labelInk)));
    QVERIFY2(buttonInk > 15, qPrintable(QString("%1 dark pixels in OK").arg(buttonInk)));
    QVERIFY2(seen.screen.contains(seen.frame), "the box is off the screen");
}

int main(int argc, char **argv) {
    std::unique_ptr<Xvfb> server;
    if (qEnvironmentVariableIsSet("BM_TEST_XVFB")) {
        server = std::make_unique<Xvfb>();
        if (server->display.empty()) {
            std::fprintf(stderr, "FAIL! Xvfb did not start\n");
            return 1;
        }
        qputenv("DISPLAY", QByteArray::fromStdString(server->display));
        qputenv("QT_QPA_PLATFORM", "xcb");
        // Without a session bus libdbus would start one for this display (dbus-launch), which
        // would outlive the test; an address it cannot connect to starts none.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        }
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        OutOfFilesTest test;
        status = QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_outoffiles.moc"
