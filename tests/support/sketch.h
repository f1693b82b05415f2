#pragma once

#include "controls/canvas.h"
#include "support/pixels.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <vector>

// What a white picture should hold after some figures, worked out from their geometry alone,
// with no canvas and no QPainter: the pixels a figure must cover and in which colour, the
// pixels it may cover, and white everywhere else. The rasterizer's freedom (which of two
// pixels a thin line takes at a half step, how a round end is rounded) is left open; a figure
// missing, in the wrong colour, of the wrong width or of the wrong shape is not.
//
// Each figure is drawn as the canvas draws it: a one-pixel pen covers the pixels the line
// passes through and its end points; a wider pen covers a disc of its width around every
// point of the line; a box covers its corner pixels' rows and columns, outlined in the pen
// colour and filled with the brush; an ellipse touches the middle of each side of its box,
// never leaves it, and is filled with the brush a pixel in from its outline.
class Sketch {
public:
    // A pencil stroke through the points, or a line; one point is a dot.
    Sketch& Stroke(const QList<QPoint>& points, int width = 1, QRgb colour = kBlack);
    // The rectangle and the ellipse dragged from one corner to the other.
    Sketch& Box(QPoint from, QPoint to, QRgb pen = kBlack, QRgb brush = kBlack, int width = 1);
    Sketch& Oval(QPoint from, QPoint to, QRgb pen = kBlack, QRgb brush = kBlack, int width = 1);

    // The first thing the bitmap holds that the figures do not allow, or an empty string.
    QString Mismatch(const QImage& bitmap) const;

    // The same figures through the canvas's own calls, on a bitmap of the picture's size.
    QImage Drawn(QSize size = QSize(377, 244)) const;

    enum class Kind { Stroke, Box, Oval };

private:
    struct Figure {
        Kind kind;
        QList<QPoint> points; // the stroke's, or the box's two corners
        int width;
        QRgb pen, brush;
    };
    std::vector<Figure> figures_;
};
