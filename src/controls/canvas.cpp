#include "controls/canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Box {
    double left, top, right, bottom;

    static Box FromCorners(int x1, int y1, int x2, int y2) {
        return {double(std::min(x1, x2)), double(std::min(y1, y2)), double(std::max(x1, x2)),
                double(std::max(y1, y2))};
    }
};

} // namespace

TCanvas::TCanvas(QSize size) : bitmap_(size, QImage::Format_RGB32) {
    bitmap_.fill(Qt::black);
}

int TCanvas::PenWidth() const {
    return std::max(1, Pen.Width);
}

// How far the pen's ink reaches beyond the geometry it strokes: half the width for round
// ends, up to width / sqrt(2) for the square ends of a one-pixel pen, plus a pixel of
// rounding on each side. width * 3/4 + 2 covers all of these.
int TCanvas::Reach() const {
    return PenWidth() * 3 / 4 + 2;
}

void TCanvas::SetUpPen(QPainter& painter) const {
    const int width = PenWidth();
    // A one-pixel pen is drawn as Qt's cosmetic pen: the same pixels, by a faster path.
    QPen pen(ToQColor(Pen.Color), width == 1 ? 0 : width, Qt::SolidLine,
             width == 1 ? Qt::SquareCap : Qt::RoundCap, width == 1 ? Qt::MiterJoin : Qt::RoundJoin);
    painter.setPen(pen);
}

void TCanvas::Changed(double left, double top, double right, double bottom) {
    const double reach = Reach();
    const Box area{std::max(left - reach, 0.0), std::max(top - reach, 0.0),
                   std::min(right + reach + 1, double(bitmap_.width())),
                   std::min(bottom + reach + 1, double(bitmap_.height()))};
    if (area.left >= area.right || area.top >= area.bottom || !OnChange) return;
    OnChange(QRect(QPoint(int(area.left), int(area.top)),
                   QPoint(int(std::ceil(area.right)) - 1, int(std::ceil(area.bottom)) - 1)));
}

void TCanvas::DrawSegment(QPainter& painter, QPointF from, QPointF to) const {
    SetUpPen(painter);
    if (from == to)
        painter.drawPoint(from); // drawLine() leaves no mark for a zero-length line
    else
        painter.drawLine(from, to);
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
    const int left = std::clamp(std::min(x1, x2), 0, bitmap_.width());
    const int right = std::clamp(std::max(x1, x2), 0, bitmap_.width());
    const int top = std::clamp(std::min(y1, y2), 0, bitmap_.height());
    const int bottom = std::clamp(std::max(y1, y2), 0, bitmap_.height());
    if (left == right || top == bottom) return;
    const QRect area(left, top, right - left, bottom - top);
    QPainter painter(&bitmap_);
    painter.fillRect(area, ToQColor(Brush.Color));
    painter.end();
    if (OnChange) OnChange(area);
}

void TCanvas::MoveTo(int x, int y) {
    PenPos = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    Line(PenPos.x(), PenPos.y(), x, y);
}

void TCanvas::Line(int x1, int y1, int x2, int y2) {
    QPainter painter(&bitmap_);
    DrawSegment(painter, QPointF(x1, y1), QPointF(x2, y2));
    painter.end();
    PenPos = QPoint(x2, y2);
    const Box box = Box::FromCorners(x1, y1, x2, y2);
    Changed(box.left, box.top, box.right, box.bottom);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Box box = Box::FromCorners(x1, y1, x2, y2);
    QPainter painter(&bitmap_);
    if (box.left == box.right || box.top == box.bottom) {
        DrawSegment(painter, {box.left, box.top}, {box.right, box.bottom});
    } else {
        // Edges beyond the pen's reach off the bitmap are moved in to that distance: what
        // shows is the same, and the rasterizer never sees a huge figure.
        const double margin = Reach() + 1;
        box.left = std::max(box.left, -margin);
        box.top = std::max(box.top, -margin);
        box.right = std::min(box.right, bitmap_.width() + margin);
        box.bottom = std::min(box.bottom, bitmap_.height() + margin);
        if (box.left >= box.right || box.top >= box.bottom) return;
        SetUpPen(painter);
        painter.setBrush(ToQColor(Brush.Color));
        // Whole numbers throughout, so Qt's faster integer path draws the same pixels.
        painter.drawRect(QRect(int(box.left), int(box.top), int(box.right - box.left),
                               int(box.bottom - box.top)));
    }
    painter.end();
    Changed(box.left, box.top, box.right, box.bottom);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) {
        QPainter painter(&bitmap_);
        DrawSegment(painter, QPointF(left, top), QPointF(right, bottom));
        painter.end();
        Changed(left, top, right, bottom);
    } else if (PenWidth() == 1) {
        ThinEllipse(left, top, right, bottom);
    } else {
        WideEllipse(left, top, right, bottom);
    }
}

// Row by row, straight into the bitmap. On each row the outline covers the columns the
// curve passes through within that row, the fill lies between, and every fill pixel has
// outline or fill on all four sides. Only rows and columns on the bitmap are visited.
void TCanvas::ThinEllipse(int left, int top, int right, int bottom) {
    const long long twiceCx = (long long)left + right; // twice the centre, kept exact
    const double cx = twiceCx / 2.0, cy = ((long long)top + bottom) / 2.0;
    const double rx = ((long long)right - left) / 2.0, ry = ((long long)bottom - top) / 2.0;
    // The rightmost column the curve reaches on a row, or none for a row it misses.
    constexpr long long kMisses = std::numeric_limits<long long>::min();
    auto rightmost = [&](long long y) {
        const double dy = std::max(0.0, std::abs(double(y) - cy) - 0.5); // nearest the centre
        if (dy > ry) return kMisses;
        const double t = dy / ry;
        return (long long)std::floor(cx + rx * std::sqrt((1 - t) * (1 + t)) + 0.5);
    };
    const auto pen = QRgb(0xff000000) | ToRgb(Pen.Color),
               brush = QRgb(0xff000000) | ToRgb(Brush.Color);
    const long long width = bitmap_.width();
    auto fill = [&](QRgb* line, long long from, long long to, QRgb colour) {
        from = std::max(from, 0LL);
        to = std::min(to, width - 1);
        if (from <= to) std::fill(line + from, line + to + 1, colour);
    };
    const int firstRow = std::max(top, 0), lastRow = std::min(bottom, bitmap_.height() - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bitmap_.scanLine(y));
        long long end = rightmost(y);
        const long long above = rightmost(y - 1LL), below = rightmost(y + 1LL);
        // The outline runs on from where it ended on the neighbouring row further out; on
        // the first and last rows it is the whole row.
        long long start = twiceCx - end; // the whole row
        if (above != kMisses && below != kMisses) start = std::min(std::min(above, below) + 1, end);
        // Where the next row in ends in the same column, this row stops one short, so that
        // the outline steps diagonally instead of turning a corner there; but never so short
        // that nothing of the row is left (a narrow box must still reach its top and bottom).
        const double fromCentre = y - cy;
        const long long inner = fromCentre < -0.5 ? below : fromCentre > 0.5 ? above : kMisses;
        if (inner == end && end > start && 2 * (end - 1) >= twiceCx) --end;
        if (start <= twiceCx - start) {
            fill(line, twiceCx - end, end, pen);
        } else {
            fill(line, twiceCx - end, twiceCx - start, pen);
            fill(line, twiceCx - start + 1, start - 1, brush);
            fill(line, start, end, pen);
        }
    }
    Changed(left, top, right, bottom);
}

// Qt's own ellipse: it clips a far figure to the bitmap itself, at a cost that does not
// grow with the size of the box. Qt's stroker leaves gaps inside the outline where the pen
// is wide against the box; there the ellipse is drawn as the polygon Qt makes of it, whose
// corners the pen rounds off whole.
void TCanvas::WideEllipse(int left, int top, int right, int bottom) {
    const QRectF box(left, top, double(right) - left, double(bottom) - top);
    QPainter painter(&bitmap_);
    SetUpPen(painter);
    painter.setBrush(ToQColor(Brush.Color));
    if (std::min(box.width(), box.height()) >= 2 * PenWidth()) {
        painter.drawEllipse(box);
    } else {
        QPainterPath outline;
        outline.addEllipse(box);
        painter.drawPolygon(outline.toFillPolygon());
    }
    painter.end();
    Changed(left, top, right, bottom);
}
