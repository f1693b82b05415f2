/*
 * Paints a filled rectangle inside a black border and passes presses to OnMouseDown: from the
 * mouse at the pixel under the pointer, or from Press at the centre.
 */
#include "controls/shape.h"
#include "controls/pixelat.h"

#include <QMouseEvent>
#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::Press() {
    Fire(OnMouseDown, Qt::LeftButton, TShiftState{}, width() / 2, height() / 2);
}

void TShape::SetBrushColor(TColor color) {
    brush_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The one-pixel inset on each side leaves the black outline showing.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), ToQColor(brush_));
}

void TShape::mousePressEvent(QMouseEvent* event) {
    const QPoint at = PixelAt(this, event);
    Fire(OnMouseDown, event->button(), ShiftOf(event), at.x(), at.y());
}
