#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>

// Whether every part of the rectangle lies on one area or another.
bool OnAreas(const QRect& outer, const QList<QRect>& areas);

// Where a window goes, frame and all: `outer` is the whole window where it was placed, the
// areas are the monitors' available areas. It stays where it is if every part of it lies on
// one area or another; otherwise it moves the least distance that makes it fit on one of
// them (to that area's top-left corner where it is larger than the area). Returns the top-left
// of the whole window.
QPoint FittedPlace(const QRect& outer, const QList<QRect>& areas);

// Where a window goes at a scale, in the screen's pixels: `client` is the client's top-left
// and `size` its size, both in the desktop's own pixels, which Qt maps to the screen's about
// `origin`; the frame and the areas are in the screen's. The client is its size scaled, to the
// nearest pixel; the frame goes round the client at its place scaled, fitted onto the areas
// as FittedPlace does. Returns the client's place and size.
QRect ScaledPlace(QPoint client, QSize size, double scale, QPoint origin, const QMargins& frame,
                  const QList<QRect>& areas);

// The place in the desktop's pixels to give Qt for a whole window wanted at `outer` in the
// screen's: Qt puts a place p at origin + round((p - origin) * scale) (`origin` is the screen's
// top-left, the same in both), which at a fractional scale names only some of the screen's
// pixels. Of the places next to the one wanted, the nearest that keeps the whole window on the
// areas where it was on them.
QPoint LogicalPlace(const QRect& outer, QPoint origin, double scale, const QList<QRect>& areas);
