#include "controls/image.h"
#include "controls/pixelat.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent)
    : QWidget(parent),
      repaintAtOnce_(!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the bitmap covers the whole picture
    setMouseTracking(true);                // moves without a button held are reported too
}

TCanvas& TImage::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(size());
        canvas_->OnChange = [this](const QRect& area) { Changed(area); };
    }
    return *canvas_;
}

void TImage::Changed(const QRect& area) {
    if (area.isEmpty()) return;
    if (repaintAtOnce_)
        repaint(area);
    else
        update(area);
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (canvas_) {
        // A rectangle at a time: with a clip of one rectangle Qt copies the bitmap straight,
        // where a clip of several makes it blend line by line on other threads.
        const QRegion& region = event->region();
        for (const QRect& area : region) {
            if (region.rectCount() > 1) painter.setClipRect(area);
            painter.drawImage(area, canvas_->Bitmap(), area);
        }
    } else
        painter.fillRect(event->rect(), palette().window());
}

void TImage::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    const QPoint at = PixelAt(this, event);
    Fire(OnMouseDown, event->button(), ShiftOf(event), at.x(), at.y());
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = PixelAt(this, event);
    Fire(OnMouseMove, ShiftOf(event), at.x(), at.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = event->buttons() != Qt::NoButton;
    // A touch taken back leaves what its moves drew and places nothing at its end.
    if (TakenBack(event)) return;
    const QPoint at = PixelAt(this, event);
    if (event->button() == Qt::LeftButton && rect().contains(at)) Fire(OnClick);
    Fire(OnMouseUp, event->button(), ShiftOf(event), at.x(), at.y());
}
