#include "widgets/inview.h"

#include <QWidget>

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

std::optional<QRegion> TInView::Of(const QRect& area) {
    const QWidget* parent = widget_->parentWidget();
    if (!parent) return QRegion(area);
    // The widget's own rectangle, then what each opaque control above it covers of it.
    const QRect own = widget_->rect();
    const QRect areaInParent = area.translated(widget_->pos());
    QVarLengthArray<QRect, 16> covered{own};
    bool overArea = false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(widget_) + 1; i < siblings.size(); ++i) {
        if (!siblings[i]->isWidgetType()) continue;
        const auto* control = static_cast<const QWidget*>(siblings[i]);
        if (!control->isVisible() || control->isWindow() ||
            !control->geometry().intersects(widget_->geometry()))
            continue;
        const bool overThis = control->geometry().intersects(areaInParent);
        if (!IsOpaque(control)) {
            if (overThis) return std::nullopt;
            continue;
        }
        overArea = overArea || overThis;
        covered.append(control->geometry().translated(-widget_->pos()) & own);
    }
    if (!overArea) return QRegion(area);
    if (covered != coveredBy_) {
        coveredBy_ = covered;
        inView_ = own;
        for (qsizetype i = 1; i < covered.size(); ++i)
            inView_ -= covered[i];
    }
    return inView_.intersected(area);
}
