#include "widgets/image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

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
    const QPoint at = PixelOf(event);
    Fire(OnMouseDown, event->button(), ShiftOf(event), at.x(), at.y());
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = PixelOf(event);
    Fire(OnMouseMove, ShiftOf(event), at.x(), at.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = event->buttons() != Qt::NoButton;
    const QPoint at = PixelOf(event);
    if (event->button() == Qt::LeftButton && rect().contains(at)) Fire(OnClick);
    Fire(OnMouseUp, event->button(), ShiftOf(event), at.x(), at.y());
}
