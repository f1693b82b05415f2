#include "controls/trackbar.h"

#include <QKeyEvent>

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
