// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accepting.h"
#include "algorithm.h"
#include "application.h"
#include "boxes.h"
#include "cp1251.h"
#include "settings.h"
#include "workdir.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// The result of one run. Status stays -1 when the process did not start or timed out, is -2 when
// it crashed, and is otherwise the exit code.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// bm-trace as a process of its own, with no display to draw on: a platform asked for in the
// environment that cannot start there must not matter.
// desktop holds NAME=VALUE entries set on top.
Run runTrace(const QStringList &args, const QByteArray &stdinText = {},
             std::function<void()> inChild = {}, const QStringList &desktop = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without either display variable, the xcb platform has nothing to connect to. A run that
    // tried to start it would fail, so a run that succeeds shows the tool needs no display.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Nor does a scale asked for the desktop.
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    for (const QString &entry : desktop) {
        // Split at the first '=' only; "A=b=c" sets A to "b=c". These are applied after the
        // defaults above, so they override them.
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    }
    process.setProcessEnvironment(env);
    if (inChild) {
        // The modifier runs in the child between fork and exec, so limits and signal settings
        // apply to the tool only and not to the test runner.
        process.setChildProcessModifier(inChild);
    }
    process.start(QStringLiteral(BM_TRACE_PROGRAM), args);
    if (!process.waitForStarted()) {
        return {};
    }
    // Stdin is written in one go and then closed, so a tool reading answers sees end of input
    // after the last one.
    process.write(stdinText);
    process.closeWriteChannel();
    // After 60 seconds the process is killed and reaped, and the default Run is returned, so the
    // status stays -1.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    Run run;
    // A crash or a death by signal maps to -2, which no test expects.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Names are sorted, and hidden and system entries are listed as well as plain files and folders,
// so the result compares directly with stepNames.
QStringList entries(const QString &dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// For example, count 3 gives step-01.png, step-02.png and step-03.png. The padding is two digits
// wide, so numbers from 100 on simply grow longer.
QStringList stepNames(int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        names.append(QStringLiteral("step-%1.png").arg(i, 2, 10, QLatin1Char('0')));
    }
    return names;
}

// Converting to one format makes QImage equality compare pixels only, not how the file stored
// them.
QImage picture(const QString &file) {
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TracePicturesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The strip area as the real window showed it after each press.
    QList<QImage> windowStrips(const QString &input, const QString &search, int presses);

private slots:
    void initTestCase();
    void identicalToTheWindow_data();
    void identicalToTheWindow();
    void scaledWithoutSmoothing();
    void desktopResolutionIgnored_data();
    void desktopResolutionIgnored();
    void withEveryOutputForm_data();
    void withEveryOutputForm();
    void folder_data();
    void folder();
    void earlierPicturesAreReplaced();
    void writeFailureNamesTheFile_data();
    void writeFailureNamesTheFile();
};

// A halt from code run in-process is reported as a test failure that names the status, instead of
// ending the test runner.
void TracePicturesTest::initTestCase() {
    QVERIFY(dir.isValid());
    application::setHaltHook([](int status) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected halt %1").arg(status)), __FILE__,
                     __LINE__);
    });
}

QList<QImage> TracePicturesTest::windowStrips(const QString &input, const QString &search,
                                              int presses) {
    // Each data row gets its own working directory under the test's folder. If it cannot be
    // entered the list is empty, and the caller's size check fails.
    if (!testsupport::enterWorkingDirectory(
            dir.filePath(QStringLiteral("window-") + QTest::currentDataTag()))) {
        return {};
    }
    // The window is built with its settings form attached, shown, and given an event pass so it is
    // laid out before the first grab.
    TForm1 form;
    TForm2 settings(&form);
    form.setDialogs(&settings, nullptr);
    form.show();
    QTest::qWait(0);
    QCoreApplication::processEvents();

    QList<QImage> strips;
    const auto take = [&form] {
        return form.Panel1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    testsupport::BoxLog log;
    // When a box opens, the strip is grabbed while the box is still showing. The press loop below
    // sees the box count grow and skips its own grab, so each press yields exactly one picture.
    log.onBox = [&](const testsupport::Box &) { strips.append(take()); };
    // Both lines are handed to the settings form as CP1251 bytes, the same bytes the tool reads.
    testsupport::acceptLines(settings, cp1251::encode(input).bytes, cp1251::encode(search).bytes);
    for (int press = 1; press <= presses; ++press) {
        const qsizetype before = log.boxes.size();
        QTest::mouseClick(form.step, Qt::LeftButton);
        if (log.boxes.size() == before) {
            strips.append(take());
        }
    }
    return strips;
}

void TracePicturesTest::identicalToTheWindow_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("presses");

    // Each row gives the press count that the tool's run must produce as step pictures.
    QTest::newRow("worked example: 17 presses") << "here is a simple example"
                                                << "example" << QStringList{} << 17;
    QTest::newRow("not found") << "abcabc"
                               << "abd" << QStringList{} << 3;
    QTest::newRow("Cyrillic") << "серая кошка спит"
                              << "кошка" << QStringList{} << 8;
    QTest::newRow("longest lines") << QString(48, 'x') + "abcdefg"
                                   << "abcdefg" << QStringList{} << 15;
    // Options are passed to the tool only; the window is driven with Step presses alone.
    QTest::newRow("Step presses only, before the run")
        << "here is a simple example"
        << "example" << QStringList{"--run-after", "3"} << 3;
}

// Each picture is the window's strip area after the same press, pixel for pixel; the last one
// of a search stepped to its end is taken while the outcome box is open.
void TracePicturesTest::identicalToTheWindow() {
    QFETCH(QString, input);
    QFETCH(QString, search);
    QFETCH(QStringList, options);
    QFETCH(int, presses);

    const QString out = dir.filePath(QStringLiteral("same-") + QTest::currentDataTag());
    // The pictures go into a folder that does not yet exist.
    const Run run =
        runTrace(QStringList{"--pictures", out + "/new"} + options + QStringList{input, search});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(entries(out + "/new"), stepNames(presses));

    const QList<QImage> strips = windowStrips(input, search, presses);
    QCOMPARE(strips.size(), presses);
    for (int i = 0; i < presses; ++i) {
        const QImage drawn = picture(out + "/new/" + stepNames(presses)[i]);
        // At scale 1 every picture is 1017 by 289 pixels.
        QCOMPARE(drawn.size(), QSize(1017, 289));
        QVERIFY2(drawn == strips[i], qPrintable(QStringLiteral("press %1").arg(i + 1)));
    }
    // The pictures differ from press to press: they do show the search.
    QVERIFY(picture(out + "/new/step-01.png") != picture(out + "/new/step-02.png"));
}

// Each pixel of the scale-3 picture must equal pixel (x / 3, y / 3) of the plain one, so every
// source pixel becomes a solid 3 by 3 block. For example, (5, 7) must match (1, 2).
void TracePicturesTest::scaledWithoutSmoothing() {
    const QString plain = dir.filePath(QStringLiteral("scale-1"));
    const QString big = dir.filePath(QStringLiteral("scale-3"));
    QCOMPARE(runTrace({"--pictures", plain, "abcabc", "abd"}).status, 0);
    QCOMPARE(runTrace({"--scale=3", "--pictures", big, "abcabc", "abd"}).status, 0);
    QCOMPARE(entries(big), stepNames(3));
    // Checks the first and last of the three presses.
    for (const QString &name : {QStringLiteral("step-01.png"), QStringLiteral("step-03.png")}) {
        const QImage one = picture(plain + "/" + name);
        const QImage three = picture(big + "/" + name);
        QCOMPARE(three.size(), one.size() * 3);
        for (int y = 0; y < three.height(); ++y) {
            for (int x = 0; x < three.width(); ++x) {
                if (three.pixel(x, y) != one.pixel(x / 3, y / 3)) {
                    QFAIL(
                        qPrintable(QStringLiteral("%1 differs at %2, %3").arg(name).arg(x).arg(y)));
                }
            }
        }
    }
}

void TracePicturesTest::desktopResolutionIgnored_data() {
    QTest::addColumn<QStringList>("desktop");
    QTest::addColumn<int>("scale");

    // Each row sets desktop resolution variables and a --scale value.
    QTest::newRow("QT_FONT_DPI=400") << QStringList{"QT_FONT_DPI=400"} << 1;
    QTest::newRow("QT_FONT_DPI=1000, scale 4") << QStringList{"QT_FONT_DPI=1000"} << 4;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=3") << QStringList{"QT_SCREEN_SCALE_FACTORS=3"} << 1;
    QTest::newRow("physical DPI, no rounding")
        << QStringList{"QT_USE_PHYSICAL_DPI=1", "QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough",
                       "QT_ENABLE_HIGHDPI_SCALING=1"}
        << 2;
}

// Whatever the desktop's resolution, each picture is the window's size times --scale, and the
// same picture as without it.
void TracePicturesTest::desktopResolutionIgnored() {
    QFETCH(QStringList, desktop);
    QFETCH(int, scale);

    const QString plain = dir.filePath(QStringLiteral("resolution-plain-%1").arg(scale));
    const QString out = dir.filePath(QStringLiteral("resolution-") + QTest::currentDataTag());
    const QStringList lines{"abcabc", "abd"};
    const QStringList scaled{"--scale", QString::number(scale)};
    // A reference run without the desktop variables, with its own folder for each scale. Rows
    // sharing a scale reuse that folder, which holds only step pictures from the earlier run.
    QCOMPARE(runTrace(QStringList{"--pictures", plain} + scaled + lines).status, 0);
    const Run run = runTrace(QStringList{"--pictures", out} + scaled + lines, {}, {}, desktop);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.status, 0);
    QCOMPARE(entries(out), stepNames(3));
    for (const QString &name : stepNames(3)) {
        const QImage drawn = picture(out + "/" + name);
        // The size depends only on --scale, never on the desktop variables.
        QCOMPARE(drawn.size(), QSize(1017, 289) * scale);
        QVERIFY2(drawn == picture(plain + "/" + name), qPrintable(name));
    }
}

void TracePicturesTest::withEveryOutputForm_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("stdinText");
    QTest::addColumn<QByteArray>("outStart");

    // Each row gives the options, the text fed on stdin and how stdout must begin.
    QTest::newRow("table") << QStringList{} << QByteArray() << QByteArray("Input line (n = 6)\n");
    QTest::newRow("log") << QStringList{"--log"} << QByteArray() << QByteArray("step 1\n");
    QTest::newRow("csv") << QStringList{"--csv"} << QByteArray() << QByteArray("step,");
    QTest::newRow("latex") << QStringList{"--latex"} << QByteArray() << QByteArray("% ");
    // Only the quiz reads stdin; the answers are fed up front, before the run starts.
    QTest::newRow("quiz") << QStringList{"--quiz"} << QByteArray("n\n3\n6\n")
                          << QByteArray("Input line (n = 6)\n");
}

// --pictures combines with every output form. Stdout keeps that form, and the same three pictures
// are written.
void TracePicturesTest::withEveryOutputForm() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, stdinText);
    QFETCH(QByteArray, outStart);

    const QString out = dir.filePath(QStringLiteral("form-") + QTest::currentDataTag());
    const Run run = runTrace(options + QStringList{"--pictures", out, "abcabc", "abd"}, stdinText);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(outStart), run.out.constData());
    QCOMPARE(entries(out), stepNames(3));
}

void TracePicturesTest::folder_data() {
    QTest::addColumn<QString>("name");    // below the test's folder
    QTest::addColumn<QString>("prepare"); // "file", "stray", "subfolder", "" for nothing
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // DIR stands for the folder's path

    QTest::newRow("missing: created, with its parents") << "a/b/c"
                                                        << "" << 0 << "";
    QTest::newRow("empty") << "empty"
                           << "empty" << 0 << "";
    QTest::newRow("a file, not a folder") << "plain-file"
                                          << "file" << 2 << "bm-trace: DIR is not a folder\n";
    QTest::newRow("holds something else")
        << "stray"
        << "stray" << 2
        << "bm-trace: DIR holds notes.txt: give an empty folder, or one with only step "
           "pictures\n";
    QTest::newRow("holds a folder named like a picture")
        << "subfolder"
        << "subfolder" << 2
        << "bm-trace: DIR holds step-01.png: give an empty folder, or one with only step "
           "pictures\n";
    QTest::newRow("holds a symbolic link named like a picture")
        << "link"
        << "link" << 2
        << "bm-trace: DIR holds step-01.png, a symbolic link: give an empty folder, or one "
           "with only step pictures\n";
    QTest::newRow("holds a broken symbolic link named like a picture")
        << "broken"
        << "broken" << 2
        << "bm-trace: DIR holds step-01.png, a broken symbolic link: give an empty folder, or "
           "one with only step pictures\n";
    QTest::newRow("a name longer than the system allows")
        << QString(300, 'x') << "" << 2
        << "bm-trace: cannot create the folder DIR: File name too long\n";
}

void TracePicturesTest::folder() {
    QFETCH(QString, name);
    QFETCH(QString, prepare);
    QFETCH(int, status);
    QFETCH(QString, message);

    const QString path = dir.filePath(QStringLiteral("folder/") + name);
    // Only the parent is created here; each case below prepares the last part of the path itself,
    // or leaves it missing.
    QDir().mkpath(QFileInfo(path).path());
    if (prepare == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (prepare == "stray") {
        QDir().mkpath(path);
        QFile file(path + "/notes.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    } else if (prepare == "subfolder") {
        // A folder whose name looks like a picture.
        QDir().mkpath(path + "/step-01.png");
    } else if (prepare == "link" || prepare == "broken") {
        // A link to a picture outside, which a run's clean-up must not remove.
        QDir().mkpath(path);
        const QString target = dir.filePath(QStringLiteral("outside.png"));
        if (prepare == "link") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The link points to a real file outside the folder, or to a name that does not exist.
        QVERIFY(
            QFile::link(prepare == "link" ? target : target + ".missing", path + "/step-01.png"));
    } else if (prepare == "empty") {
        QDir().mkpath(path);
    }
    const Run run = runTrace({"--pictures", path, "abcabc", "abd"});
    QCOMPARE(run.status, status);
    // DIR in the expected message is replaced by the full path.
    QCOMPARE(QString::fromUtf8(run.err), QString(message).replace("DIR", path));
    if (status == 0) {
        QCOMPARE(entries(path), stepNames(3));
        return;
    }
    // A refused folder gives no output at all, and what it held is left in place.
    QCOMPARE(run.out, QByteArray());
    if (prepare == "stray") {
        QCOMPARE(entries(path), QStringList{"notes.txt"});
    }
    if (prepare == "link" || prepare == "broken") {
        QCOMPARE(entries(path), QStringList{"step-01.png"});
        QVERIFY(QFileInfo(path + "/step-01.png").isSymLink());
    }
}

// Folder "again" is reused for a 17-press run and then a 3-press one. Afterwards it holds only the
// three new pictures, so step-04 to step-17 from the first run are gone, and step-03 is a
// full-size picture.
void TracePicturesTest::earlierPicturesAreReplaced() {
    const QString path = dir.filePath(QStringLiteral("again"));
    QCOMPARE(runTrace({"--pictures", path, "here is a simple example", "example"}).status, 0);
    QCOMPARE(entries(path), stepNames(17));
    QCOMPARE(runTrace({"--pictures", path, "abcabc", "abd"}).status, 0);
    QCOMPARE(entries(path), stepNames(3));
    QCOMPARE(picture(path + "/step-03.png").size(), QSize(1017, 289));
}

void TracePicturesTest::writeFailureNamesTheFile_data() {
    QTest::addColumn<bool>("ignoreSignal");
    // With the signal ignored, a write past the limit simply fails.
    QTest::newRow("SIGXFSZ ignored") << true;
    // As a shell leaves it: the tool must not be ended by the signal.
    QTest::newRow("SIGXFSZ at its default") << false;
}

// No space left for a picture, as on a full disk: the file size limit makes every write past
// its first bytes fail.
void TracePicturesTest::writeFailureNamesTheFile() {
    QFETCH(bool, ignoreSignal);
    const QString path = dir.filePath(QStringLiteral("full-") + QTest::currentDataTag());
    // The child gets a 100-byte file size limit, and optionally ignores SIGXFSZ. Both rows expect
    // status 1, so a tool ended by the signal (reported as -2) fails the row.
    const Run run = runTrace({"--pictures", path, "abcabc", "abd"}, {}, [ignoreSignal] {
        if (ignoreSignal) {
            std::signal(SIGXFSZ, SIG_IGN);
        }
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    QCOMPARE(run.status, 1);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith("bm-trace: cannot write " + path + "/step-01.png: "), qPrintable(err));
    // The whole error is a single line.
    QVERIFY(err.endsWith('\n') && err.count('\n') == 1);
    QCOMPARE(run.out, QByteArray());
    // Nothing half-written is left under the picture's name.
    QVERIFY(!QFile::exists(path + "/step-01.png"));
}

QTEST_MAIN(TracePicturesTest)
#include "tst_tracepictures.moc"
