#include "controls/trackbar.h"

#include <QKeyEvent>
#include <QWheelEvent>

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Vertical, parent) {
    // A windowed control, as a native one is: it paints the whole of its rectangle, so nothing
    // beneath it (the picture) shows through, and a change beneath it needs no repaint of it.
    setAutoFillBackground(true);
    setRange(1, 20);
    setValue(1);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksRight);
    setTickInterval(1);
    setInvertedAppearance(true); // the minimum at the top
    setInvertedControls(true);   // and Down moves towards the maximum
}

// Inverted controls turn Left and Right round along with Up and Down; on a track bar Right
// goes the way Down does, towards the maximum.
void TTrackBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        triggerAction(event->key() == Qt::Key_Right ? SliderSingleStepAdd : SliderSingleStepSub);
        event->accept();
        return;
    }
    QSlider::keyPressEvent(event);
}

// Inverted controls turn a tilt of the wheel round as they do Left and Right, so tilted right
// it would go towards 1. A tilt is taken as the wheel turned the same way: right (a negative
// horizontal angle in Qt) as towards the user, like Down and Right; left as away, like Up.
void TTrackBar::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    if (angle.y() != 0 || angle.x() == 0) return QSlider::wheelEvent(event);
    const QPoint pixels = event->pixelDelta();
    QWheelEvent turned(event->position(), event->globalPosition(), QPoint(0, pixels.x()),
                       QPoint(0, angle.x()), event->buttons(), event->modifiers(), event->phase(),
                       event->inverted(), event->source(), event->pointingDevice());
    QSlider::wheelEvent(&turned);
    event->setAccepted(turned.isAccepted());
}
