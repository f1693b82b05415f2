#include "widgets/trackbar.h"

#include "widgets/windowed.h"

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Vertical, parent) {
    PaintWholeRectangle(this);
    setRange(1, 20);
    setValue(1);
    setSingleStep(1);
    setPageStep(2);
    setTickPosition(QSlider::TicksRight);
    setTickInterval(1);
    setInvertedAppearance(true); // the minimum at the top
    setInvertedControls(true);   // and Down moves towards the maximum
}
