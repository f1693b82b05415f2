#include "widgets/image.h"
#include "widgets/framepacer.h"

#include <QAccessibleWidget>
#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <utility>

namespace {
QAccessibleInterface* ImageAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TImage") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    return nullptr;
}
} // namespace

void InstallImageAccessibility() {
    QAccessible::installFactory(ImageAccessible);
}

TImage::TImage(QWidget* parent) : QWidget(parent), inView_(this) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the bitmap covers the whole picture
    setMouseTracking(true);                // moves without a button held are reported too
    if (TFramePacer::Wanted())
        pacer_ = new TFramePacer(this, [this] { ShowChange(std::exchange(pending_, QRect())); });
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(size());
        canvas_->OnChange = [this](const QRect& area) { Changed(area); };
    }
    return *canvas_;
}

void TImage::Changed(const QRect& area) {
    if (!pacer_) return ShowChange(area);
    pending_ |= area;
    pacer_->Changed();
}

void TImage::ShowChange(const QRect& area) {
    const std::optional<QRegion> shown = inView_.Of(area);
    if (!shown) return update(area);
    if (!shown->isEmpty() && !PaintStraight(*shown)) update(*shown);
}

// Paints the bitmap's area straight into the window's backing store and hands it to the
// screen, without going through a repaint. What the picture shows is its bitmap, nothing
// else, so its paint event would draw exactly this; going round it saves the posted
// update request, the repaint manager's bookkeeping and a paint event for each change.
// When the window's backing store is not ready for it (not shown yet, being resized),
// nothing is painted here and the caller asks for an ordinary repaint instead.
bool TImage::PaintStraight(const QRegion& region) {
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    QBackingStore* store = top->backingStore();
    if (!handle || !store || !handle->isExposed() || !isVisible() || !updatesEnabled() ||
        store->size() != top->size())
        return false;
    const QPoint offset = mapTo(top, QPoint(0, 0));
    const QRegion inWindow = region.translated(offset);
    store->beginPaint(inWindow);
    {
        QPainter painter(store->paintDevice());
        for (const QRect& area : region)
            painter.drawImage(area.translated(offset), canvas_->Bitmap(), area);
    }
    store->endPaint();
    store->flush(inWindow, handle);
    return true;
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
    const QPoint at = PixelAt(this, event);
    if (event->button() == Qt::LeftButton && rect().contains(at)) Fire(OnClick);
    Fire(OnMouseUp, event->button(), ShiftOf(event), at.x(), at.y());
}
