#pragma once

#include <QWidget>

// Buttons, the track bar and the text box are windowed controls: like a native control,
// each paints the whole of its rectangle, so nothing beneath it shows through. That also
// lets a change beneath one (in the picture) be shown without repainting the control.
inline void PaintWholeRectangle(QWidget* control) {
    control->setAutoFillBackground(true);
}
