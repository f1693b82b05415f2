#pragma once

#include "controls/errorbox.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <Qt>
#include <functional>

// What a mouse handler learns besides the position: the keyboard modifiers and
// the mouse buttons that are held while the event arrives.
struct TShiftState {
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
};

inline TShiftState ShiftOf(const QMouseEvent* event) {
    return {event->modifiers(), event->buttons()};
}

// A touch the desktop takes back (a system gesture, the compositor's cancel) ends, in Qt 6.4,
// with a mouse release that Qt makes up at the touch's last place: it comes from the touch
// screen but is marked as not synthesized, where the release of a lifted finger is marked as
// synthesized by Qt. Such a release is no end of a drag or a click: it commits nothing.
inline bool TakenBack(const QMouseEvent* event) {
    return event->type() == QEvent::MouseButtonRelease &&
           event->source() == Qt::MouseEventNotSynthesized && event->pointingDevice() &&
           event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
}

using TMouseButton = Qt::MouseButton;
using TNotifyEvent = std::function<void()>;
using TMouseEvent = std::function<void(TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TShiftState, int x, int y)>;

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
