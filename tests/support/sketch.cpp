#include "support/sketch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

struct Segment {
    QPointF from, to;
    // Begins or ends off the picture. Qt clips such a line to the picture before it steps
    // along it, and the clipped end, rounded, may put the line a pixel off its course.
    bool clipped = false;
};

double Distance(QPointF p, const Segment& s) {
    const QPointF along = s.to - s.from;
    const double length2 = QPointF::dotProduct(along, along);
    const double t =
        length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - s.from, along) / length2, 0.0, 1.0);
    const QPointF nearest = s.from + t * along;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

double Distance(QPointF p, const std::vector<Segment>& path) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const Segment& s : path)
        nearest = std::min(nearest, Distance(p, s));
    return nearest;
}

// How near a thin line the pixels it takes lie: half a pixel across, one more where clipped.
bool NearAThinLine(QPoint p, const std::vector<Segment>& path) {
    return std::any_of(path.begin(), path.end(),
                       [&](const Segment& s) { return Distance(p, s) <= (s.clipped ? 1.5 : 1.0); });
}

QPointF CentreOf(QPoint pixel) {
    return QPointF(pixel) + QPointF(0.5, 0.5);
}

TColor ToTColor(QRgb rgb) {
    return TColor(qRed(rgb)) | TColor(qGreen(rgb)) << 8 | TColor(qBlue(rgb)) << 16;
}

QString Colour(QRgb rgb) {
    return QString("#%1").arg(rgb & 0xFFFFFF, 6, 16, QChar('0'));
}

} // namespace

Sketch& Sketch::Stroke(const QList<QPoint>& points, int width, QRgb colour) {
    figures_.push_back({Kind::Stroke, points, std::max(1, width), colour, colour});
    return *this;
}

Sketch& Sketch::Box(QPoint from, QPoint to, QRgb pen, QRgb brush, int width) {
    figures_.push_back({Kind::Box, {from, to}, std::max(1, width), pen, brush});
    return *this;
}

Sketch& Sketch::Oval(QPoint from, QPoint to, QRgb pen, QRgb brush, int width) {
    figures_.push_back({Kind::Oval, {from, to}, std::max(1, width), pen, brush});
    return *this;
}

namespace {

// One figure's geometry, as the questions a pixel asks of it.
class Shape {
public:
    using Kind = Sketch::Kind;

    Shape(Kind kind, const QList<QPoint>& points, int width, QRgb pen, QRgb brush, QRect picture)
        : width_(width), pen_(pen), brush_(brush) {
        const int left = std::min(points.front().x(), points.back().x());
        const int right = std::max(points.front().x(), points.back().x());
        const int top = std::min(points.front().y(), points.back().y());
        const int bottom = std::max(points.front().y(), points.back().y());
        // A box or an ellipse with no width or no height is the line along it.
        if (kind != Kind::Stroke && (left == right || top == bottom)) {
            kind = Kind::Stroke;
            points_ = {QPoint(left, top), QPoint(right, bottom)};
            brush_ = pen;
        } else
            points_ = points;
        kind_ = kind;
        left_ = left, right_ = right, top_ = top, bottom_ = bottom;
        if (kind_ == Kind::Stroke) {
            for (qsizetype i = 1; i < points_.size(); ++i)
                path_.push_back(
                    {points_[i - 1], points_[i],
                     !picture.contains(points_[i - 1]) || !picture.contains(points_[i])});
            if (points_.size() == 1) path_.push_back({points_[0], points_[0]});
        } else if (kind_ == Kind::Box) {
            const QPointF corners[] = {{double(left), double(top)},
                                       {double(right), double(top)},
                                       {double(right), double(bottom)},
                                       {double(left), double(bottom)}};
            for (int i = 0; i < 4; ++i)
                path_.push_back({corners[i], corners[(i + 1) % 4]});
        }
        cx_ = (double(left) + right) / 2, cy_ = (double(top) + bottom) / 2;
        rx_ = (double(right) - left) / 2, ry_ = (double(bottom) - top) / 2;
    }

    QRgb Pen() const { return pen_; }
    QRgb Brush() const { return brush_; }

    // Within the figure's reach: the pixel may hold its pen or its brush.
    bool MayCover(QPoint p) const {
        switch (kind_) {
        case Kind::Stroke:
            // A thin line takes, at each step, one of the two pixels the line runs between;
            // a wide pen's disc also covers pixels whose centre it only just reaches.
            return width_ == 1 ? NearAThinLine(p, path_)
                               : Distance(CentreOf(p), path_) <= width_ / 2.0 + 1;
        case Kind::Box:
            if (width_ == 1) return InBox(p);
            return InBox(p) || Distance(CentreOf(p), path_) <= width_ / 2.0 + 1;
        case Kind::Oval: {
            // The pixel's square, grown by the pen's reach, meets the filled ellipse.
            const double reach = width_ == 1 ? 0.5 : width_ / 2.0 + 1;
            return (width_ > 1 || InBox(p)) &&
                   InEllipse(std::max(0.0, std::abs(p.x() - cx_) - reach),
                             std::max(0.0, std::abs(p.y() - cy_) - reach));
        }
        }
        return false;
    }

    // The colour the pixel must hold if this figure is drawn last over it, if any.
    std::optional<QRgb> MustHold(QPoint p) const {
        switch (kind_) {
        case Kind::Stroke:
            if (points_.contains(p)) return pen_; // the pen covers every point it passes
            if (width_ >= 3 && Distance(CentreOf(p), path_) <= width_ / 2.0 - 1) return pen_;
            return std::nullopt;
        case Kind::Box:
            if (width_ == 1) {
                if (!InBox(p)) return std::nullopt;
                const bool edge =
                    p.x() == left_ || p.x() == right_ || p.y() == top_ || p.y() == bottom_;
                return edge ? pen_ : brush_;
            }
            if (Distance(CentreOf(p), path_) <= width_ / 2.0 - 1) return pen_;
            if (InBox(p) && Distance(CentreOf(p), path_) > width_ / 2.0 + 1) return brush_;
            return std::nullopt;
        case Kind::Oval: {
            // The ellipse touches its box at the middle of each side: the pixels there, both
            // where the middle falls between two, except that a two-pixel pen's disc reaches
            // only the pixel whose centre is nearest.
            const int midX[] = {int(std::floor(cx_)), int(width_ == 2 ? cx_ : std::ceil(cx_))};
            const int midY[] = {int(std::floor(cy_)), int(width_ == 2 ? cy_ : std::ceil(cy_))};
            for (int i = 0; i < 2; ++i)
                if (p == QPoint(left_, midY[i]) || p == QPoint(right_, midY[i]) ||
                    p == QPoint(midX[i], top_) || p == QPoint(midX[i], bottom_))
                    return pen_;
            // Filled where the pixel and its neighbours lie wholly inside the pen's reach.
            const double in = width_ == 1 ? 1.5 : width_ / 2.0 + 1.5;
            if (InEllipse(std::abs(p.x() - cx_) + in, std::abs(p.y() - cy_) + in)) return brush_;
            return std::nullopt;
        }
        }
        return std::nullopt;
    }

    // Groups of pixels of which at least one holds the pen: a thin line's steps, those that
    // fall near the picture.
    std::vector<std::vector<QPoint>> Steps(QRect picture) const {
        std::vector<std::vector<QPoint>> steps;
        if (kind_ != Kind::Stroke || width_ > 2) return steps;
        const QRectF near = QRectF(picture).adjusted(-2, -2, 2, 2);
        for (const Segment& s : path_) {
            const QPointF along = s.to - s.from;
            const long long n = (long long)std::max(std::abs(along.x()), std::abs(along.y()));
            // The part of the segment within the picture's neighbourhood (Liang and Barsky).
            double enter = 0, leave = 1;
            for (auto [delta, low, high, at] :
                 {std::tuple{along.x(), near.left(), near.right(), s.from.x()},
                  std::tuple{along.y(), near.top(), near.bottom(), s.from.y()}}) {
                if (delta == 0) {
                    if (at < low || at > high) leave = -1;
                    continue;
                }
                double t0 = (low - at) / delta, t1 = (high - at) / delta;
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
            }
            if (enter > leave) continue;
            const long long first = (long long)std::floor(enter * n);
            const long long last = (long long)std::ceil(leave * n);
            for (long long i = first; i <= last; ++i) {
                const QPointF q = n == 0 ? s.from : s.from + along * (double(i) / n);
                const int off = s.clipped ? 1 : 0;
                std::vector<QPoint> either;
                for (int x = int(std::floor(q.x())) - off; x <= int(std::ceil(q.x())) + off; ++x)
                    for (int y = int(std::floor(q.y())) - off; y <= int(std::ceil(q.y())) + off;
                         ++y)
                        either.push_back(QPoint(x, y));
                steps.push_back(either);
            }
        }
        return steps;
    }

    // The least number of pen pixels a wide stroke on the picture covers: its area, less what
    // its joins share and its round ends lose.
    int LeastPenPixels(QRect picture) const {
        if (kind_ != Kind::Stroke || width_ == 1) return 0;
        for (QPoint p : points_)
            if (!picture.adjusted(width_, width_, -width_, -width_).contains(p)) return 0;
        double length = 0;
        for (const Segment& s : path_)
            length += std::hypot(s.to.x() - s.from.x(), s.to.y() - s.from.y());
        return int(0.75 * (width_ * length + std::numbers::pi * width_ * width_ / 4));
    }

    QRect Bounds() const {
        const int reach = width_ + 2;
        if (kind_ != Kind::Stroke)
            return QRect(QPoint(left_, top_), QPoint(right_, bottom_))
                .adjusted(-reach, -reach, reach, reach);
        QRect bounds;
        for (QPoint p : points_)
            bounds |= QRect(p, p).adjusted(-reach, -reach, reach, reach);
        return bounds;
    }

private:
    bool InBox(QPoint p) const {
        return p.x() >= left_ && p.x() <= right_ && p.y() >= top_ && p.y() <= bottom_;
    }
    bool InEllipse(double dx, double dy) const {
        return (dx / rx_) * (dx / rx_) + (dy / ry_) * (dy / ry_) <= 1;
    }

    Kind kind_;
    QList<QPoint> points_;
    int width_;
    QRgb pen_, brush_;
    int left_, right_, top_, bottom_;
    double cx_, cy_, rx_, ry_;
    std::vector<Segment> path_;
};

} // namespace

QString Sketch::Mismatch(const QImage& bitmap) const {
    std::vector<Shape> shapes;
    for (const Figure& f : figures_)
        shapes.emplace_back(f.kind, f.points, f.width, f.pen, f.brush, bitmap.rect());
    std::vector<QRect> bounds;
    for (const Shape& s : shapes)
        bounds.push_back(s.Bounds());
    const QRect picture = bitmap.rect();
    auto pixel = [&](QPoint p) { return bitmap.pixel(p) | 0xFF000000; };
    // Whether a figure after the given one may have drawn over the pixel.
    auto drawnOverAfter = [&](size_t figure, QPoint p) {
        for (size_t j = figure + 1; j < shapes.size(); ++j)
            if (bounds[j].contains(p) && shapes[j].MayCover(p)) return true;
        return false;
    };

    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const QPoint p(x, y);
            // From the last figure down: the first that must cover the pixel decides its
            // colour, or any of those that may have covered it above that one does.
            std::vector<QRgb> allowed;
            std::optional<QRgb> must;
            size_t deciding = 0;
            bool decided = false;
            for (size_t i = shapes.size(); i-- > 0 && !decided;) {
                if (!bounds[i].contains(p)) continue;
                if (const auto colour = shapes[i].MustHold(p)) {
                    must = colour;
                    deciding = i;
                    decided = true;
                } else if (shapes[i].MayCover(p)) {
                    allowed.push_back(shapes[i].Pen());
                    allowed.push_back(shapes[i].Brush());
                }
            }
            if (!decided) allowed.push_back(kWhite); // the picture as it started
            if (must && allowed.empty() && pixel(p) != *must)
                return QString("picture pixel (%1, %2) holds %3, figure %4 puts %5 there")
                    .arg(x)
                    .arg(y)
                    .arg(Colour(pixel(p)))
                    .arg(deciding + 1)
                    .arg(Colour(*must));
            if (must) allowed.push_back(*must);
            if (std::find(allowed.begin(), allowed.end(), pixel(p)) == allowed.end())
                return QString("picture pixel (%1, %2) holds %3, where no figure reaches")
                    .arg(x)
                    .arg(y)
                    .arg(Colour(pixel(p)));
        }

    for (size_t i = 0; i < shapes.size(); ++i) {
        for (const std::vector<QPoint>& either : shapes[i].Steps(picture)) {
            const bool onPicture = std::all_of(either.begin(), either.end(),
                                               [&](QPoint p) { return picture.contains(p); });
            const bool covered = std::any_of(either.begin(), either.end(),
                                             [&](QPoint p) { return drawnOverAfter(i, p); });
            if (!onPicture || covered) continue;
            if (std::none_of(either.begin(), either.end(),
                             [&](QPoint p) { return pixel(p) == shapes[i].Pen(); }))
                return QString("figure %1 leaves a gap at picture pixel (%2, %3)")
                    .arg(i + 1)
                    .arg(either.front().x())
                    .arg(either.front().y());
        }
        if (const int least = shapes[i].LeastPenPixels(picture)) {
            int count = 0;
            const QRect area = bounds[i] & picture;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += shapes[i].MayCover({x, y}) && pixel({x, y}) == shapes[i].Pen();
            if (count < least)
                return QString("figure %1 covers %2 pixels, at least %3 expected")
                    .arg(i + 1)
                    .arg(count)
                    .arg(least);
        }
    }
    return QString();
}

QImage Sketch::Drawn(QSize size) const {
    TCanvas canvas(size);
    canvas.Brush.Color = clWhite;
    canvas.FillRect(0, 0, size.width(), size.height());
    for (const Figure& f : figures_) {
        canvas.Pen = {ToTColor(f.pen), f.width};
        canvas.Brush = {ToTColor(f.brush)};
        const QPoint a = f.points.front(), b = f.points.back();
        switch (f.kind) {
        case Kind::Stroke:
            if (f.points.size() == 1) canvas.Line(a.x(), a.y(), a.x(), a.y());
            canvas.MoveTo(a.x(), a.y());
            for (qsizetype i = 1; i < f.points.size(); ++i)
                canvas.LineTo(f.points[i].x(), f.points[i].y());
            break;
        case Kind::Box:
            canvas.Rectangle(a.x(), a.y(), b.x(), b.y());
            break;
        case Kind::Oval:
            canvas.Ellipse(a.x(), a.y(), b.x(), b.y());
            break;
        }
    }
    return canvas.Bitmap();
}
