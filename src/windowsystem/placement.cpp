#include "windowsystem/placement.h"

#include <QRegion>
#include <algorithm>

namespace {

// The least move that brings the rectangle into the area: back in from the right and bottom
// edges, then in from the left and top, which wins where it is larger than the area.
QRect MovedInto(QRect outer, const QRect& area) {
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    return outer;
}

} // namespace

QPoint FittedPlace(const QRect& outer, const QList<QRect>& areas) {
    QRegion off(outer);
    for (const QRect& area : areas)
        off -= area;
    if (off.isEmpty() || areas.isEmpty()) return outer.topLeft();
    QPoint best;
    int bestDistance = -1;
    for (const QRect& area : areas) {
        const QPoint moved = MovedInto(outer, area).topLeft();
        const int distance = (moved - outer.topLeft()).manhattanLength();
        if (bestDistance < 0 || distance < bestDistance) {
            best = moved;
            bestDistance = distance;
        }
    }
    return best;
}

QRect ScaledPlace(QPoint placed, QSize client, double scale, const QMargins& frame,
                  const QList<QRect>& areas) {
    const QSize scaled = QSizeF(QSizeF(client) * scale).toSize();
    const QPoint place = QPointF(QPointF(placed) * scale).toPoint();
    return QRect(FittedPlace(QRect(place, scaled.grownBy(frame)), areas), scaled);
}
