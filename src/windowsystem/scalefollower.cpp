#include "windowsystem/scalefollower.h"
#include "windowsystem/placement.h"
#include "windowsystem/x11desktop.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// A place in the desktop's pixels in the screen's, as Qt maps it: about the screen's
// top-left, which is the same in both.
QPoint Native(QPoint logical, QPoint origin, double scale) {
    return QPointF(QPointF(logical - origin) * scale).toPoint() + origin;
}
QSize Native(QSize logical, double scale) {
    return QSizeF(QSizeF(logical) * scale).toSize();
}

// The screen's pixels wholly inside a rectangle of the desktop's: Qt rounds a monitor of
// 1366 pixels at 1.5 to 911 of the desktop's, which is 1366.5 of the screen's.
QRect Inside(const QRect& logical, double scale) {
    const QSizeF size = QSizeF(logical.size()) * scale;
    return QRect(logical.topLeft(),
                 QSize(int(std::floor(size.width())), int(std::floor(size.height()))));
}

bool Near(QPoint a, QPoint b) {
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1;
}
bool Near(QSize a, QSize b) {
    return Near(QPoint(a.width(), a.height()), QPoint(b.width(), b.height()));
}

// How long the window system has to give the window what it asked for. Past it, what the
// window has is what it keeps: a window manager that never gives it (kwin_x11 keeps a
// maximised-and-restored window a pixel short at times) must not be asked for ever, nor the
// user's own resizing undone. A move of the window held through a change of scale lasts
// less: 60 moves 10 ms apart in tst_xdesktopscale.
constexpr qint64 kAnswerMs = 3000;

} // namespace

TScaleFollower::TScaleFollower(QWidget& window, QSize least)
    : QObject(&window), window_(window), least_(least),
      followed_(window.screen() ? window.screen()->devicePixelRatio() : 1),
      place_(window.geometry().topLeft()), size_(window.size().expandedTo(least)) {}

bool TScaleFollower::Normal() const {
    return !(window_.windowState() &
             (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

void TScaleFollower::Fit() {
    Ask(false);
}

void TScaleFollower::Framed(QPoint placed, const QMargins& frame) {
    asked_ = {}; // what was asked before is asked again with the frame
    place_ = placed + QPoint(frame.left(), frame.top());
    Ask(false);
}

void TScaleFollower::Ask(bool keepPlace) {
    QWindow* handle = window_.windowHandle();
    const QScreen* screen = window_.screen();
    if (!handle || !screen || !Normal()) return;
    const double scale = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const bool onX11 = x11::Active();
    // The monitors' areas and the frame, in the screen's pixels.
    const std::optional<QRect> work = onX11 ? x11::WorkArea() : std::nullopt;
    QList<QRect> areas;
    QSize largest;
    for (const QScreen* each : screen->virtualSiblings()) {
        const QRect monitor = Inside(onX11 ? each->geometry() : each->availableGeometry(), scale);
        areas << (work ? monitor & *work : monitor);
        largest = largest.expandedTo(areas.last().size());
    }
    const QMargins frame =
        onX11 ? x11::FrameExtents(window_.internalWinId()) : handle->frameMargins() * scale;
    const QSize room = largest.shrunkBy(frame);
    // The size chosen, within the largest area, never below the least.
    const QSize size = size_.boundedTo((QSizeF(room) / scale).toSize()).expandedTo(least_);
    const QRect wanted = ScaledPlace(place_, size, scale, origin, frame, areas);
    QList<QRect> clientAreas;
    for (const QRect& area : areas)
        clientAreas << area.marginsRemoved(frame);
    const QPoint at = LogicalPlace(wanted, origin, scale, clientAreas);

    const QPoint now = Native(window_.geometry().topLeft(), origin, scale);
    if (asked_.isEmpty() && now == Native(at, origin, scale) && Native(window_.size(), scale) == wanted.size())
        return; // it is there
    if (asked_.isEmpty()) ours_ = {now};
    asked_ = wanted.size();
    ours_ << Native(at, origin, scale);
    keepPlace_ = keepPlace_ || keepPlace;
    askedAt_.start();
    // Qt announces sizes in steps of its scale rounded, from a base size: two from nothing
    // at 1.5, where 459 cannot be had and mutter makes it 458. From the size asked, every
    // step lands on it.
    window_.setBaseSize(size);
    handle->setGeometry(QRect(at, size));
    // Qt 6.4 repaints only the form itself at a new scale; the controls show stale otherwise.
    window_.update();
    for (QWidget* control : window_.findChildren<QWidget*>())
        control->update();
}

void TScaleFollower::Follow() {
    const QScreen* screen = window_.screen();
    if (!screen || screen->devicePixelRatio() == followed_) return;
    followed_ = screen->devicePixelRatio();
    if (!Normal()) {
        refit_ = true; // the window manager's until restored
        return;
    }
    Ask(false);
}

void TScaleFollower::Reported() {
    const QScreen* screen = window_.screen();
    // Read at a scale Qt has taken and not yet told of: at neither scale.
    if (!screen || !Normal() || screen->devicePixelRatio() != followed_) return;
    const double scale = followed_;
    const QRect now(Native(window_.geometry().topLeft(), screen->geometry().topLeft(), scale),
                    Native(window_.size(), scale));
    auto choose = [&] {
        before_ = {place_, size_};
        place_ = window_.geometry().topLeft();
        size_ = window_.size().expandedTo(least_);
    };
    if (asked_.isEmpty()) {
        choose();
        if (window_.size() != size_) Ask(false); // smaller than it can be
        return;
    }
    const bool placeOurs =
        std::any_of(ours_.cbegin(), ours_.cend(), [&](QPoint p) { return Near(p, now.topLeft()); });
    const bool given = Near(now.topLeft(), ours_.last()) && Near(now.size(), asked_);
    if (given || askedAt_.elapsed() > kAnswerMs) {
        asked_ = {};
        ours_.clear();
        keepPlace_ = false;
        lastReport_ = {};
        if (!given) choose();
        return;
    }
    if (!placeOurs && !keepPlace_) place_ = window_.geometry().topLeft(); // the user's drag
    if (now == lastReport_) return; // refused as before
    lastReport_ = now;
    Ask(false);
}

void TScaleFollower::StateChanged() {
    if (!Normal()) {
        // xfwm4 gives the window its maximised size before it says it is maximised.
        if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen) &&
            before_.second.isValid() && size_ != before_.second && asked_.isEmpty())
            std::tie(place_, size_) = before_;
        return;
    }
    if (std::exchange(refit_, false)) Ask(true);
}
