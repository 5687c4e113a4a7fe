// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "settings.h"

#include "ui_settings.h"

#include "accept.h"
#include "algorithm.h"
#include "cp1251.h"
#include "cp1251validator.h"
#include "failure.h"
#include "forms.h"
#include "messageboxes.h"
#include "placement.h"
#include "textfile.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <QTime>

#include <optional>
#include <random>

namespace {

// The phrase file, in the working directory; only its first five lines are offered.
constexpr char phraseFile[] = "phrases.txt";
constexpr int phraseCount = 5;

int randomPhrase() {
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(QTime::currentTime().msecsSinceStartOfDay()));
    return std::uniform_int_distribution<int>(1, phraseCount)(generator);
}

// The bytes of a box's text, or the message that refuses it. The boxes accept no character
// without a Windows-1251 byte, and the program only puts decoded bytes into them, so the
// refusal is a safeguard: a line is never stored damaged.
std::optional<QString> encodeLine(const QLineEdit *box, const QString &name, std::string &bytes) {
    const cp1251::Encoded encoded = cp1251::encode(box->text());
    if (!encoded.ok()) {
        return QStringLiteral("The %1 holds the character %2, which has no Windows-1251 code.")
            .arg(name, cp1251::describe(encoded.badChar));
    }
    bytes = encoded.bytes;
    return std::nullopt;
}

} // namespace

TForm2::TForm2(TForm1 *form1)
    : QDialog(form1), ui(std::make_unique<Ui::TForm2>()), form1(form1), choosePhrase(randomPhrase) {
    ui->setupUi(this);
    Edit1 = ui->Edit1;
    Edit2 = ui->Edit2;
    Label1 = ui->Label1;
    Label2 = ui->Label2;
    Button1 = ui->Button1;

    applyFormProperties(this);
    // A tool window with a caption and a close box only, of a fixed size, at a fixed place.
    setFixedCaptionWindow(this, Qt::Tool, QSize(755, 293));
    move(231, 211);

    for (QLineEdit *box : {Edit1, Edit2}) {
        box->setValidator(new Cp1251Validator(box));
    }

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

TForm2::~TForm2() = default;

void TForm2::setPhraseChooser(std::function<int()> chooser) {
    choosePhrase = chooser ? std::move(chooser) : std::function<int()>(randomPhrase);
}

void TForm2::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system (a window restored), not an opening.
    if (event->spontaneous()) {
        return;
    }
    // At its place, or as near to it as keeps the whole dialog on a small screen.
    placement::moveOnScreen(this, {231, 211});
    // Every opening starts in the Input Line box, not where the focus was when the dialog last
    // closed (Accept, as a rule), where the next key would press Accept at once.
    Edit1->setFocus();
    const unsigned opening = ++openings;
    // Once the dialog is on screen, before the user can type.
    QMetaObject::invokeMethod(
        this, [this, opening] { activateOnce(opening); }, Qt::QueuedConnection);
}

void TForm2::activateOnce(unsigned opening) {
    if (opening != openings || activatedOpening == opening || !isVisible()) {
        return;
    }
    activatedOpening = opening;
    FormActivate();
    // The phrase offered, or the text kept when the file could not be read, selected: typing
    // replaces it.
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm2::keyPressEvent(QKeyEvent *event) {
    // The dialog has no Cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // There is no default button either, so Enter in an edit box does nothing; on the focused
    // Accept button it presses it, as on any focused push button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        focusWidget() == Button1) {
        event->accept();
        Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::FormActivate() {
    const textfile::LineResult phrase = textfile::readLine(phraseFile, choosePhrase());
    if (!phrase.ok()) {
        handleFailure(Failure{QString::fromStdString(textfile::ioErrorText(phrase.ioError))});
        return;
    }
    Edit1->setText(cp1251::decode(phrase.line));
}

void TForm2::Button1Click() {
    form1->reset();

    std::string searchLine;
    std::string inputLine;
    std::optional<QString> refusal = encodeLine(Edit2, QStringLiteral("search line"), searchLine);
    if (!refusal) {
        refusal = encodeLine(Edit1, QStringLiteral("input line"), inputLine);
    }
    if (refusal) {
        // The message names a character that Windows-1251 cannot carry, so it goes to the
        // message box as text rather than as Windows-1251 bytes.
        ShowMessage(*refusal);
        return;
    }
    SearchState &state = searchState();
    state.SearchLine = std::move(searchLine);
    state.InputLine = std::move(inputLine);

    if (const auto message = bm::acceptMessage(state.InputLine, state.SearchLine)) {
        form1->ShowReport(*message);
        return;
    }
    form1->DrawCellStrip(StripLine::Input, state.InputLine);
    form1->DrawCellStrip(StripLine::Search, state.SearchLine);
    form1->SetSearchEnabled(true);
    accept();
}
