#include "widgets/image.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the bitmap covers the whole picture
    setMouseTracking(true);                // moves without a button held are reported too
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(size());
        canvas_->OnChange = [this](const QRect& area) { ShowChange(area); };
    }
    return *canvas_;
}

void TImage::ShowChange(const QRect& area) {
    const auto above = ControlsAbove();
    const QRect inParent = area.translated(pos());
    const bool underControls = std::any_of(above.begin(), above.end(), [&](const QWidget* c) {
        return c->geometry().intersects(inParent);
    });
    const QRegion shown = underControls ? InView(above).intersected(area) : QRegion(area);
    if (shown.isEmpty()) return;
    if (!PaintStraight(shown)) update(shown);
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
    const QRegion inWindow = region.translated(mapTo(top, QPoint(0, 0)));
    store->beginPaint(inWindow);
    {
        QPainter painter(store->paintDevice());
        const QPoint offset = mapTo(top, QPoint(0, 0));
        for (const QRect& area : region)
            painter.drawImage(area.translated(offset), canvas_->Bitmap(), area);
    }
    store->endPaint();
    store->flush(inWindow, handle);
    return true;
}

namespace {

// Opaque by Qt's own rule: a widget that paints all of its rectangle, with nothing of what
// lies below showing through.
bool IsOpaque(const QWidget* widget) {
    if (widget->testAttribute(Qt::WA_OpaquePaintEvent)) return true;
    if (!widget->autoFillBackground()) return false;
    const QBrush& fill = widget->palette().brush(widget->backgroundRole());
    return fill.style() != Qt::NoBrush && fill.isOpaque();
}

} // namespace

// The shown controls stacked above the picture that lie over some of it.
QVarLengthArray<QWidget*, 16> TImage::ControlsAbove() const {
    QVarLengthArray<QWidget*, 16> above;
    if (const QWidget* parent = parentWidget()) {
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType()) continue;
            auto* sibling = static_cast<QWidget*>(siblings[i]);
            if (sibling->geometry().intersects(geometry()) && sibling->isVisible() &&
                !sibling->isWindow())
                above.append(sibling);
        }
    }
    return above;
}

// What of the picture the opaque ones among these controls leave in view. Qt takes away
// what opaque controls above a widget cover on every repaint, at a cost that grows with each
// control over the repainted area; worked out here once, and again only when the picture or
// one of those controls has moved, shown, hidden or changed, it leaves Qt nothing to take.
const QRegion& TImage::InView(const QVarLengthArray<QWidget*, 16>& above) {
    QVarLengthArray<QRect, 16> covered{rect()};
    for (const QWidget* control : above)
        if (IsOpaque(control)) covered.append(control->geometry().translated(-pos()) & rect());
    if (covered != coveredBy_) {
        coveredBy_ = covered;
        inView_ = rect();
        for (qsizetype i = 1; i < covered.size(); ++i)
            inView_ -= covered[i];
    }
    return inView_;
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
