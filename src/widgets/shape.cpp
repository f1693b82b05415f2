#include "widgets/shape.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

TShape::TShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::SetBrushColor(TColor color) {
    brush_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), ToQColor(brush_));
}

void TShape::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    Fire(OnMouseDown, event->button(), TShiftState{event->modifiers(), event->buttons()},
         int(std::floor(at.x())), int(std::floor(at.y())));
}
