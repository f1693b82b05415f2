#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>

// Where a window goes, frame and all: `outer` is the whole window where it was placed, the
// areas are the monitors' available areas. It stays where it is if every part of it lies on
// one area or another; otherwise it moves the least distance that makes it fit on one of
// them (to that area's top-left corner where it is larger than the area). Returns the top-left
// of the whole window.
QPoint FittedPlace(const QRect& outer, const QList<QRect>& areas);

// Where a window goes at a scale, in the screen's pixels: `placed` is where its frame was
// placed and `client` its size, both in the desktop's own pixels, the frame and the areas are
// in the screen's. The client is its size scaled, to the nearest pixel; the frame goes to the
// place scaled, fitted onto the areas as FittedPlace does. Returns the frame's top-left and
// the client's size.
QRect ScaledPlace(QPoint placed, QSize client, double scale, const QMargins& frame,
                  const QList<QRect>& areas);
