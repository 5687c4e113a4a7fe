// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Phrase files that never end: a link to a device that gives bytes for ever, and a FIFO whose
// writer keeps it open and sends nothing. Reading the phrase must come back, having read a
// bounded number of bytes, both through the reader and through the Settings dialog.

#include "algorithm.h"
#include "application.h"
#include "boxes.h"
#include "deadline.h"
#include "settings.h"
#include "textfile.h"
#include "workdir.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Bytes this process has read with read() so far.
std::optional<long long> bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return std::nullopt;
}

// A FIFO with a writer that holds it open and never writes: a shell that opens the FIFO and
// then sleeps. The writer dies with the test process, and is killed when this object goes.
class IdleFifoWriter {
public:
    explicit IdleFifoWriter(const QString &path) {
        const QByteArray name = QFile::encodeName(path);
        if (::mkfifo(name.constData(), 0600) != 0) {
            return;
        }
        // The writer's open() waits for a reader: hold one until the writer is in.
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader < 0) {
            return;
        }
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec 3>\"$1\"; echo open; exec sleep 600"),
                       QStringLiteral("sh"), path});
        ready = process.waitForStarted(10000) && process.waitForReadyRead(10000) &&
                process.readAll() == "open\n";
        ::close(reader);
    }
    ~IdleFifoWriter() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    bool isReady() const { return ready; }
    // Safe from any thread: the writer goes, so a reader blocked on the FIFO sees its end.
    std::function<void()> killer() const {
        const qint64 pid = process.processId();
        return [pid] {
            if (pid > 0) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        };
    }

private:
    QProcess process;
    bool ready = false;
};

} // namespace

class EndlessPhrasesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int directories = 0;
    std::unique_ptr<testsupport::BoxLog> log;

    // Makes phrases.txt in a fresh working directory: a link to a device, or an idle FIFO.
    void makeSource(const QString &kind, std::unique_ptr<IdleFifoWriter> &writer);

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reader_data();
    void reader();
    void settingsDialog_data();
    void settingsDialog();
};

void EndlessPhrasesTest::initTestCase() {
    QVERIFY(dir.isValid());
    application::setTitle(QStringLiteral("Visualizer title"));
}

// Each case in a working directory of its own, with the arrow picture; boxes taken by the hook.
void EndlessPhrasesTest::init() {
    QVERIFY(testsupport::enterWorkingDirectory(dir.filePath(QString::number(++directories))));
    log = std::make_unique<testsupport::BoxLog>();
}

void EndlessPhrasesTest::cleanup() {
    log.reset();
}

void EndlessPhrasesTest::makeSource(const QString &kind, std::unique_ptr<IdleFifoWriter> &writer) {
    if (kind == "fifo") {
        writer = std::make_unique<IdleFifoWriter>(QDir::current().filePath("phrases.txt"));
        QVERIFY2(writer->isReady(), "the FIFO's writer did not start");
    } else {
        QVERIFY2(QFile::exists(kind), qPrintable(kind + " is missing"));
        QVERIFY(QFile::link(kind, QStringLiteral("phrases.txt")));
    }
}

void EndlessPhrasesTest::reader_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("k");
    QTest::addColumn<qsizetype>("lineBytes"); // NUL bytes in the line read

    const qsizetype kept = qsizetype(textfile::maxKeptLineBytes);
    QTest::newRow("/dev/zero, line 1") << "/dev/zero" << 1 << kept;
    QTest::newRow("/dev/zero, line 5") << "/dev/zero" << 5 << qsizetype(0);
    QTest::newRow("/dev/full, line 1") << "/dev/full" << 1 << kept;
    QTest::newRow("idle FIFO, line 1") << "fifo" << 1 << qsizetype(0);
    QTest::newRow("idle FIFO, line 3") << "fifo" << 3 << qsizetype(0);
}

void EndlessPhrasesTest::reader() {
    QFETCH(QString, kind);
    QFETCH(int, k);
    QFETCH(qsizetype, lineBytes);

    std::unique_ptr<IdleFifoWriter> writer;
    makeSource(kind, writer);
    const std::optional<long long> before = bytesReadSoFar();
    textfile::LineResult result;
    {
        Deadline deadline("reading the phrase file", 10s,
                          writer ? writer->killer() : std::function<void()>());
        result = textfile::readLine("phrases.txt", k);
        QVERIFY2(deadline.finish(), "readLine did not come back within 10 s");
    }
    const std::optional<long long> after = bytesReadSoFar();

    QVERIFY(result.ok());
    QCOMPARE(qsizetype(result.line.size()), lineBytes);
    QVERIFY(result.line.find_first_not_of('\0') == std::string::npos);
    if (before && after) {
        QVERIFY2(*after - *before <= (long long)(textfile::maxReadBytes + 64 * 1024),
                 qPrintable(QString("read %1 bytes").arg(*after - *before)));
    }
    if (writer) {
        // The writer is still there: the reader did not wait for it to go.
        QVERIFY(writer->isReady());
    }
}

void EndlessPhrasesTest::settingsDialog_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("acceptReport"); // the first line of what Accept then says

    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "Too long substring!";
    QTest::newRow("/dev/full") << "/dev/full"
                               << "Too long substring!";
    QTest::newRow("idle FIFO") << "fifo"
                               << "Empty substring!";
}

void EndlessPhrasesTest::settingsDialog() {
    QFETCH(QString, kind);
    QFETCH(QString, acceptReport);

    std::unique_ptr<IdleFifoWriter> writer;
    makeSource(kind, writer);

    TForm1 form1;
    TForm2 form2(&form1);
    form2.setPhraseChooser([] { return 1; });
    form1.show();
    QCoreApplication::processEvents();
    log->boxes.clear();
    {
        Deadline deadline("reading the phrase file", 10s,
                          writer ? writer->killer() : std::function<void()>());
        form2.show();
        QCoreApplication::processEvents();
        QVERIFY2(deadline.finish(), "the Settings dialog did not open within 10 s");
    }
    QVERIFY(log->boxes.isEmpty());
    QVERIFY(form2.isVisible());
    const QString phrase = form2.Edit1->text();
    QVERIFY(phrase.count(QChar(0)) == phrase.size());

    // The dialog answers: Accept refuses what the file gave and the dialog stays open.
    QTest::mouseClick(form2.Button1, Qt::LeftButton);
    QCOMPARE(log->boxes.size(), 1);
    QCOMPARE(log->boxes[0].text.section(QLatin1Char('\n'), 0, 0), acceptReport);
    QVERIFY(form2.isVisible());
    form2.close();
}

QTEST_MAIN(EndlessPhrasesTest)
#include "tst_endlessphrases.moc"
