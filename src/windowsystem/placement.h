#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window goes, frame and all: `outer` is the whole window where it was placed, the
// areas are the monitors' available areas. It stays where it is if every part of it lies on
// one area or another; otherwise it moves the least distance that makes it fit on one of
// them (to that area's top-left corner where it is larger than the area). Returns the top-left
// of the whole window.
QPoint FittedPlace(const QRect& outer, const QList<QRect>& areas);
