// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The colour names of the program's form files: every one known, in the files and in the
// windows made from them; an unknown one is not passed over in silence.

#include "about.h"
#include "algorithm.h"
#include "forms.h"
#include "settings.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <QXmlStreamReader>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The faceColor names in a form file, with the widget that carries each.
QList<std::pair<QString, QString>> faceColours(const QString &path) {
    QList<std::pair<QString, QString>> names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return names;
    }
    QXmlStreamReader xml(&file);
    QStringList widgets;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
            widgets.append(xml.attributes().value(QLatin1String("name")).toString());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
            widgets.removeLast();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("property") &&
                   xml.attributes().value(QLatin1String("name")) == QLatin1String("faceColor")) {
            xml.readNextStartElement();
            names.append({widgets.value(widgets.size() - 1), xml.readElementText()});
        }
    }
    return names;
}

} // namespace

class FormsTest : public QObject {
    Q_OBJECT

private slots:
    void everyFormFileNamesKnownColours();
    void everyWindowLoadsWithoutUnknownNames();
    void unknownNameIsLoud();
};

void FormsTest::everyFormFileNamesKnownColours() {
    int files = 0;
    int names = 0;
    QDirIterator it(QStringLiteral(BM_SOURCE_DIR "/ui"), {QStringLiteral("*.ui")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        for (const auto &[widget, name] : faceColours(path)) {
            ++names;
            QVERIFY2(colourNamed(name),
                     qPrintable(QStringLiteral("%1, %2: %3").arg(path, widget, name)));
        }
    }
    // The three windows' forms, and colours named in them.
    QCOMPARE(files, 3);
    QVERIFY(names >= 3);
}

void FormsTest::everyWindowLoadsWithoutUnknownNames() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("unknown colour name")));
    TForm1 form1;
    TForm4 form4(&form1);
    TForm2 form2(&form1);
    // Each named colour is the window colour of its widget.
    for (QWidget *root : {static_cast<QWidget *>(&form1), static_cast<QWidget *>(&form4),
                          static_cast<QWidget *>(&form2)}) {
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.prepend(root);
        for (QWidget *w : widgets) {
            const QVariant face = w->property("faceColor");
            if (!face.isValid()) {
                continue;
            }
            const std::optional<TColor> colour = colourNamed(face.toString());
            QVERIFY2(colour, qPrintable(w->objectName()));
            QCOMPARE(w->palette().color(QPalette::Window).rgb(), *colour);
        }
    }
}

void FormsTest::unknownNameIsLoud() {
#ifdef QT_NO_DEBUG
    QWidget form;
    form.setObjectName(QStringLiteral("Form9"));
    form.setProperty("faceColor", QStringLiteral("clMoneyGren"));
    QTest::ignoreMessage(QtWarningMsg,
                         "form Form9: unknown colour name \"clMoneyGren\"; the button-face "
                         "colour is used");
    applyFormProperties(&form);
    QCOMPARE(form.palette().color(QPalette::Window).rgb(), clBtnFace());
#else
    // A debug build stops there: in a child, which must not get past the form.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Qt Test's log and crash report are the parent's business, not the child's.
        qInstallMessageHandler(nullptr);
        ::signal(SIGABRT, SIG_DFL);
        QWidget form;
        form.setObjectName(QStringLiteral("Form9"));
        form.setProperty("faceColor", QStringLiteral("clMoneyGren"));
        applyFormProperties(&form);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status), "the debug build went on past an unknown colour name");
#endif
}

QTEST_MAIN(FormsTest)
#include "tst_forms.moc"
