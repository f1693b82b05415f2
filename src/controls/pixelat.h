#pragma once

#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

// The pixel of a control that the screen shows under the mouse. A scaled screen shows in
// each of its pixels the control's pixel under that screen pixel's centre (a centre exactly
// on a boundary shows the pixel before it); the pointer is on the screen pixel that holds
// it. Positions arrive in unscaled units, with fractions on a scaled screen, and a captured
// mouse can be far outside the control.
inline QPoint PixelAt(QPointF position, double scale) {
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    constexpr double kRoundingError = 1e-9;
    auto pixel = [&](double c) {
        const double screenPixel = std::floor(c * scale + kRoundingError);
        const double shown = std::ceil((screenPixel + 0.5) / scale - kRoundingError) - 1;
        return int(std::clamp(shown, kMin, kMax));
    };
    return {pixel(position.x()), pixel(position.y())};
}

// The same for a control's mouse event. The window's position still has its fraction, where
// the control's own has been rounded to whole unscaled pixels.
inline QPoint PixelAt(const QWidget* control, const QMouseEvent* event) {
    const QPoint origin = control->mapTo(control->window(), QPoint(0, 0));
    const QPoint inWindow = PixelAt(event->scenePosition(), control->devicePixelRatioF());
    return {int(std::clamp<long long>((long long)inWindow.x() - origin.x(), INT_MIN, INT_MAX)),
            int(std::clamp<long long>((long long)inWindow.y() - origin.y(), INT_MIN, INT_MAX))};
}
