// SPDX-FileCopyrightText: The bm-visualizer developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tracepictures.h"

#include "algorithm.h"
#include "bitmap.h"
#include "engine.h"
#include "picturefolder.h"
#include "tracefile.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <memory>

// The arrow picture is a resource of this static library: registered before its first use.
// Q_INIT_RESOURCE declares its function where it stands, so not in the unnamed namespace.
static void initResources() {
    Q_INIT_RESOURCE(trace);
}

namespace {

QString qtPath(const std::string &path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// The main window's strips, drawn by the window itself; the outcome box is not shown but
// taken as the moment for the picture of the strips under it.
class PictureView : public StripView {
public:
    explicit PictureView(TForm1 &form) : form(form) {}

    void ClearArrowStrips() override { form.ClearArrowStrips(); }
    void DrawArrowPair(int p, int j) override { form.DrawArrowPair(p, j); }
    void DrawCellStrip(StripLine line, const std::string &bytes) override {
        form.DrawCellStrip(line, bytes);
    }
    void ClearAllStrips() override { form.ClearAllStrips(); }
    void SetSearchEnabled(bool enabled) override { form.SetSearchEnabled(enabled); }
    void ShowReport(const std::string &) override { underReport = take(); }

    // The strips as the window draws them, one pixel for each of the window's pixels even if
    // the screen had a larger pixel ratio.
    QImage take() const {
        QImage picture(form.Panel1->size(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(1);
        picture.fill(Qt::transparent);
        form.Panel1->render(&picture);
        return picture.convertToFormat(QImage::Format_RGB32);
    }

    std::optional<QImage> underReport;

private:
    TForm1 &form;
};

// Qt's notes about the session (no runtime folder and the like) say nothing about the
// pictures and would only clutter the trace's error output.
void quietNotes(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
    }
}

// The application object the window needs: the caller's, or one of our own, on the offscreen
// platform whatever display or scale there is, so that the pictures do not depend on them.
std::unique_ptr<QApplication> widgetApplication() {
    if (QCoreApplication::instance()) {
        return nullptr;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // One picture pixel for one window pixel, whatever scale or font resolution the desktop
    // asks for: every variable by which Qt would make a logical pixel more than one pixel.
    for (const char *scaling :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY",
          "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING", "QT_USE_PHYSICAL_DPI",
          "QT_DPI_ADJUSTMENT_POLICY", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_DEVICE_PIXEL_RATIO"}) {
        qunsetenv(scaling);
    }
    QGuiApplication::setDesktopSettingsAware(false);
    static int argc = 1;
    static char name[] = "bm-trace";
    static char *argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

namespace {

std::optional<std::string> drawPictures(const std::string &dir, const TraceRun &run, int scale) {
    const std::unique_ptr<QApplication> app = widgetApplication();
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        return "pictures need a widget application";
    }
    initResources();
    auto arrow = std::make_unique<TBitmap>();
    if (const auto failure = arrow->LoadFromFile(QStringLiteral(":/bm-trace/arr.bmp"))) {
        return failure->text.toStdString();
    }
    arrow->Transparent = true;
    setArrowBitmap(std::move(arrow));

    int count = 0;
    for (const Press &press : run.presses) {
        count += press.isRun ? 0 : 1;
    }

    // As Accept leaves the window: blanked, then both lines drawn.
    TForm1 form;
    PictureView view(form);
    SearchState state;
    state.InputLine = run.input;
    state.SearchLine = run.search;
    bm::reset(state, view);
    view.DrawCellStrip(StripLine::Input, state.InputLine);
    view.DrawCellStrip(StripLine::Search, state.SearchLine);

    const QDir folder(qtPath(dir));
    for (int number = 1; number <= count; ++number) {
        bm::step(state, view);
        QImage picture = view.underReport ? *view.underReport : view.take();
        view.underReport.reset();
        if (scale > 1) {
            picture = picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation);
        }
        const QString file = folder.filePath(QString::fromStdString(pictureName(number, count)));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "PNG")) {
            return "cannot write " + file.toStdString() + ": no PNG could be made";
        }
        if (auto failed =
                writeWhole(file.toStdString(), std::string_view(png.data(), png.size()))) {
            return failed;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> writePictures(const std::string &dir, const TraceRun &run, int scale) {
    const QtMessageHandler previous = qInstallMessageHandler(quietNotes);
    const std::optional<std::string> failed = drawPictures(dir, run, scale);
    qInstallMessageHandler(previous);
    return failed;
}
