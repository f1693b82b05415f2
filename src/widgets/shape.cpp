#include "widgets/shape.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {

// To assistive technology a swatch is a button that can be pressed: the keyboard cannot
// reach it, so this is how a user who does not use a mouse chooses a colour.
class TShapeAccessible : public QAccessibleWidget {
public:
    explicit TShapeAccessible(TShape* shape) : QAccessibleWidget(shape, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) static_cast<TShape*>(widget())->Press();
    }
};

QAccessibleInterface* ShapeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TShape") && object && object->isWidgetType())
        return new TShapeAccessible(static_cast<TShape*>(object));
    return nullptr;
}

} // namespace

void InstallShapeAccessibility() {
    QAccessible::installFactory(ShapeAccessible);
}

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
    painter.fillRect(rect().adjusted(1, 1, -1, -1), ToQColor(brush_));
}

void TShape::mousePressEvent(QMouseEvent* event) {
    const QPoint at = PixelAt(this, event);
    Fire(OnMouseDown, event->button(), ShiftOf(event), at.x(), at.y());
}
