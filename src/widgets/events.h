#pragma once

#include <QMouseEvent>
#include <Qt>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

// What a mouse handler learns besides the position: the keyboard modifiers and
// the mouse buttons that are held while the event arrives.
struct TShiftState {
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
};

inline TShiftState ShiftOf(const QMouseEvent* event) {
    return {event->modifiers(), event->buttons()};
}

// The pixel a mouse position falls on. Positions arrive as floating point, in fractions of
// a pixel on a scaled screen, and a captured mouse can be far outside the control.
inline QPoint PixelAt(QPointF position) {
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    auto pixel = [&](double c) { return int(std::clamp(std::floor(c), kMin, kMax)); };
    return {pixel(position.x()), pixel(position.y())};
}

using TMouseButton = Qt::MouseButton;
using TNotifyEvent = std::function<void()>;
using TMouseEvent = std::function<void(TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TShiftState, int x, int y)>;

// Shows the error box for the exception being handled; defined with the application.
void ShowUnhandledException() noexcept;

// Runs an event handler, if one is bound. An exception is caught right here, before
// it can unwind through Qt's own frames, and reported like any other escaped one.
template <class Handler, class... Args> void Fire(const Handler& handler, Args... args) {
    if (!handler) return;
    try {
        handler(args...);
    } catch (...) {
        ShowUnhandledException();
    }
}
