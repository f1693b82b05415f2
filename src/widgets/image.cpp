#include "widgets/image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWindow>
#include <cmath>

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

// On a scaled screen Qt rounds a mouse position to whole unscaled pixels on its way from
// the window to a widget, which can put the pointer on the neighbouring picture pixel. The
// window's own event, which comes just before, still has the fraction: watch for it.
void TImage::showEvent(QShowEvent* event) {
    if (QWindow* handle = window()->windowHandle()) handle->installEventFilter(this);
    QWidget::showEvent(event);
}

bool TImage::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        windowPosition_ = mouse->position();
        windowTimestamp_ = mouse->timestamp();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QPoint TImage::PixelOf(const QMouseEvent* event) const {
    QPointF at = event->position();
    if (event->timestamp() == windowTimestamp_) {
        const QPointF unrounded = windowPosition_ - mapTo(window(), QPointF(0, 0));
        if (std::abs(unrounded.x() - at.x()) <= 0.5 && std::abs(unrounded.y() - at.y()) <= 0.5)
            at = unrounded; // the same event, before Qt rounded it
    }
    return PixelAt(at);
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
