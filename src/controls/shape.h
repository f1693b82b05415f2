#pragma once

#include "controls/color.h"
#include "controls/events.h"

#include <QWidget>

// A rectangle with a one-pixel black outline around a solid fill.
class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent);

    void SetBrushColor(TColor color);

    TMouseEvent OnMouseDown;

    void Press(); // a press in the middle, as assistive technology asks for one

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TColor brush_ = clWhite;
};
