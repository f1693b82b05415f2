#pragma once

#include "controls/color.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>

class QPainter;

// Drawing on a bitmap with a pen, a brush and a pen position, all kept between calls.
//
// Drawing is aliased: every pixel drawn is exactly the pen or the brush colour. A pen one
// pixel wide draws thin lines; wider pens have round ends and round corners. A line of
// zero length still leaves a mark (a pixel, or a round dot), and a box with no width or
// no height is drawn as the line along it. Boxes are the same whichever corner comes first.
// Coordinates may lie anywhere in the int range: the work done is bounded by what lands
// on the bitmap, not by the size of the figure.
class TCanvas {
public:
    struct TPen {
        TColor Color = clBlack;
        int Width = 1;
    };
    struct TBrush {
        TColor Color = clWhite;
    };

    explicit TCanvas(QSize size); // the bitmap starts black

    TPen Pen;
    TBrush Brush;
    QPoint PenPos;

    // Told the bitmap area that each drawing operation changed (never outside the bitmap).
    std::function<void(const QRect&)> OnChange;

    void FillRect(int x1, int y1, int x2, int y2); // the brush over [x1, x2) × [y1, y2)
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Line(int x1, int y1, int x2, int y2);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);

    const QImage& Bitmap() const { return bitmap_; }

private:
    void DrawSegment(QPainter& painter, QPointF from, QPointF to) const;
    void ThinEllipse(int left, int top, int right, int bottom);
    void WideEllipse(int left, int top, int right, int bottom);
    void SetUpPen(QPainter& painter) const;
    int PenWidth() const;
    int Reach() const;
    void Changed(double left, double top, double right, double bottom);

    QImage bitmap_;
};
