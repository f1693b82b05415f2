/*
 * Fits windows onto monitor areas. OnAreas subtracts each area from the rectangle's region and
 * checks that nothing is left. FittedPlace uses it, and when the rectangle is not covered it tries
 * MovedInto with each area and keeps the nearest result. ScaledPlace scales the client's place and
 * size about the origin, puts the frame round them, fits the result and returns the client again.
 * LogicalPlace inverts that scaling.
 */
#include "windowsystem/placement.h"

#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {

// The least move that brings the rectangle into the area: back in from the right and bottom
// edges, then in from the left and top, which wins where it is larger than the area.
QRect MovedInto(QRect outer, const QRect& area) {
    // E.g. outer x 0..99 in area x 10..59: moveRight puts it at -40..59, then moveLeft at 10..109.
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    return outer;
}

} // namespace

bool OnAreas(const QRect& outer, const QList<QRect>& areas) {
    QRegion off(outer);
    for (const QRect& area : areas)
        off -= area;
    return off.isEmpty();
}

QPoint FittedPlace(const QRect& outer, const QList<QRect>& areas) {
    // With no areas there is nothing to fit onto: it stays.
    if (areas.isEmpty() || OnAreas(outer, areas)) return outer.topLeft();
    QPoint best;
    int bestDistance = -1;
    for (const QRect& area : areas) {
        const QPoint moved = MovedInto(outer, area).topLeft();
        const int distance = (moved - outer.topLeft()).manhattanLength();
        // Strict less: on a tie the earlier area wins.
        if (bestDistance < 0 || distance < bestDistance) {
            best = moved;
            bestDistance = distance;
        }
    }
    return best;
}

QRect ScaledPlace(QPoint client, QSize size, double scale, QPoint origin, const QMargins& frame,
                  const QList<QRect>& areas) {
    const QSize scaled = QSizeF(QSizeF(size) * scale).toSize();
    const QPoint place = QPointF(QPointF(client - origin) * scale).toPoint() + origin;
    const QPoint top(frame.left(), frame.top());
    // The frame's top-left offset comes off before fitting and goes back on after, so the client's
    // place is returned.
    return QRect(FittedPlace(QRect(place - top, scaled.grownBy(frame)), areas) + top, scaled);
}

QPoint LogicalPlace(const QRect& outer, QPoint origin, double scale, const QList<QRect>& areas) {
    const auto native = [&](QPoint logical) {
        return QPointF(QPointF(logical - origin) * scale).toPoint() + origin;
    };
    // Native rounds, so the wanted place lies between the floor and ceiling of this exact inverse.
    const QPointF exact = QPointF(outer.topLeft() - origin) / scale + QPointF(origin);
    const bool onAreas = OnAreas(outer, areas);
    QPoint best;
    int bestDistance = -1;
    for (const double x : {std::floor(exact.x()), std::ceil(exact.x())})
        for (const double y : {std::floor(exact.y()), std::ceil(exact.y())}) {
            const QPoint logical{int(x), int(y)};
            const QPoint at = native(logical);
            // Off the areas only where the place wanted is off them too.
            const int off = onAreas && !OnAreas(QRect(at, outer.size()), areas) ? 1 << 20 : 0;
            const int distance = (at - outer.topLeft()).manhattanLength() + off;
            if (bestDistance < 0 || distance < bestDistance) {
                best = logical;
                bestDistance = distance;
            }
        }
    return best;
}
