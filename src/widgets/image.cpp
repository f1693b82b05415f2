#include "widgets/image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Mouse positions are whole pixels, but arrive as floating point (and in fractions of a
// pixel on a scaled screen); a captured mouse can be far outside the picture.
int Pixel(double coordinate) {
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    return int(std::clamp(std::floor(coordinate), kMin, kMax));
}

TShiftState Shift(const QMouseEvent* event) {
    return {event->modifiers(), event->buttons()};
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the bitmap covers the whole picture
    setMouseTracking(true);                // moves without a button held are reported too
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(size());
        canvas_->OnChange = [this](const QRect& area) { Show(area); };
    }
    return *canvas_;
}

void TImage::Show(const QRect& area) {
    if (FrameInterval <= 0) return repaint(area);
    if (frame_.isActive()) {
        pending_ |= area;
        return;
    }
    update(area);
    frame_.start(FrameInterval, Qt::PreciseTimer, this);
}

void TImage::timerEvent(QTimerEvent* event) {
    if (event->timerId() != frame_.timerId()) return QWidget::timerEvent(event);
    if (pending_.isEmpty()) {
        frame_.stop();
        return;
    }
    update(pending_);
    pending_ = QRect();
}

void TImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (canvas_)
        painter.drawImage(event->rect(), canvas_->Bitmap(), event->rect());
    else
        painter.fillRect(event->rect(), palette().window());
}

void TImage::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    const QPointF at = event->position();
    Fire(OnMouseDown, event->button(), Shift(event), Pixel(at.x()), Pixel(at.y()));
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    Fire(OnMouseMove, Shift(event), Pixel(at.x()), Pixel(at.y()));
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = event->buttons() != Qt::NoButton;
    const QPointF at = event->position();
    if (event->button() == Qt::LeftButton && rect().contains(at.toPoint())) Fire(OnClick);
    Fire(OnMouseUp, event->button(), Shift(event), Pixel(at.x()), Pixel(at.y()));
}
