#include "image.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent), bitmap(1, 1, QImage::Format_RGB32),
      canvas(bitmap, [this](const QRect &area) { changed(area); }) {
    bitmap.fill(clWhite);
}

void TImage::setTransparent(bool on) {
    transparent = on;
    shownStale = true;
    update();
}

void TImage::resizeEvent(QResizeEvent *) {
    fitBitmap();
}

void TImage::fitBitmap() {
    if (bitmap.size() == size() || size().isEmpty()) {
        return;
    }
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(clWhite);
    QPainter(&grown).drawImage(0, 0, bitmap);
    bitmap.swap(grown);
    shownStale = true;
}

void TImage::changed(const QRect &area) {
    shownStale = true;
    update(area);
}

void TImage::paintEvent(QPaintEvent *event) {
    fitBitmap();
    QPainter painter(this);
    if (!transparent) {
        painter.drawImage(event->rect(), bitmap, event->rect());
        return;
    }
    if (shownStale) {
        shown = bitmap.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = bitmap.pixel(0, bitmap.height() - 1);
        for (int y = 0; y < shown.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x) {
                if (line[x] == key) {
                    line[x] = 0;
                }
            }
        }
        shownStale = false;
    }
    painter.drawImage(event->rect(), shown, event->rect());
}
