#include "windowsystem/scalefollower.h"
#include "windowsystem/placement.h"
#include "windowsystem/x11desktop.h"

#include <QBackingStore>
#include <QLoggingCategory>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

// What the model is told and what it asks, for a maintainer tracing an order of events:
// QT_LOGGING_RULES=paint.scale.debug=true (how the kwin_x11 ask answered late was found).
Q_LOGGING_CATEGORY(lcScale, "paint.scale", QtWarningMsg)

namespace {

// A place in the desktop's pixels in the screen's, as Qt maps it: about the screen's
// top-left, which is the same in both.
QPoint Native(QPoint logical, QPoint origin, double scale) {
    return QPointF(QPointF(logical - origin) * scale).toPoint() + origin;
}
QSize Native(QSize logical, double scale) {
    return QSizeF(QSizeF(logical) * scale).toSize();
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

// How far a window manager may size the window from what was asked by Qt's size steps (the
// scale rounded up: 2 at 1.5 and 2) and their rounding, in the screen's pixels.
constexpr int kStepAndRounding = 3;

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
    Ask(false, false);
}

void TScaleFollower::Framed(QPoint placed, const QMargins& frame) {
    asked_ = {}; // what was asked before is asked again with the frame
    place_ = placed + QPoint(frame.left(), frame.top());
    qCDebug(lcScale) << "framed" << placed << frame << "place" << place_ << "maximising"
                     << Maximising();
    if (Maximising()) return; // framed as it is maximised: fitted once restored
    // It opened where the first fit put it; that is the place kept from now on.
    if (const std::optional<QPoint> at = Ask(false, false)) place_ = *at;
}

// A frame that covers a whole monitor's area is the window manager's maximising, or as good
// as: xfwm4 gives the window its maximised size a report or two before it says it is
// maximised. Not a size to give the window back at, nor one to ask away from: asking for a
// geometry ends the maximised state.
bool TScaleFollower::Maximising() const {
    const QScreen* screen = window_.screen();
    // With no window manager (no frame) nobody maximises it: a size a geometry option asked.
    if (!screen || window_.windowHandle()->frameMargins().isNull()) return false;
    const double scale = screen->devicePixelRatio();
    const auto [areas, frame] = Desktop(scale);
    const QSize outer = Native(window_.size(), scale).grownBy(frame);
    return std::any_of(areas.cbegin(), areas.cend(), [&](const QRect& area) {
        return outer.width() >= area.width() && outer.height() >= area.height();
    });
}

std::pair<QList<QRect>, QMargins> TScaleFollower::Desktop(double scale) const {
    const QScreen* screen = window_.screen();
    const bool onX11 = x11::Active();
    // The monitors' areas and the frame, in the screen's pixels. Qt 6.4 tells of a new scale
    // before it has the screens' geometry at it: the X screen's size is the one monitor's,
    // and where there are several, Qt's geometry of each is taken at the scale the screens are
    // at now, the X screen's size over Qt's.
    const std::optional<QRect> work = onX11 ? x11::WorkArea() : std::nullopt;
    const QSize desktop = onX11 ? x11::DesktopSize() : QSize();
    const QList<QScreen*> screens = screen->virtualSiblings();
    const QSizeF virtualSize = screen->virtualGeometry().size();
    const QSizeF screensAt =
        desktop.isValid() && !virtualSize.isEmpty()
            ? QSizeF(desktop.width() / virtualSize.width(), desktop.height() / virtualSize.height())
            : QSizeF(scale, scale);
    QList<QRect> areas;
    for (const QScreen* each : screens) {
        const QRect logical = onX11 ? each->geometry() : each->availableGeometry();
        const QRect monitor =
            screens.size() == 1 && desktop.isValid()
                ? QRect(logical.topLeft(), desktop)
                : QRect(logical.topLeft(), QSize(qRound(logical.width() * screensAt.width()),
                                                 qRound(logical.height() * screensAt.height())));
        areas << (work ? monitor & *work : monitor);
    }
    const QMargins frame = onX11 ? x11::FrameExtents(window_.internalWinId())
                                 : window_.windowHandle()->frameMargins() * scale;
    return {areas, frame};
}

std::optional<QPoint> TScaleFollower::Ask(bool keepPlace, bool scaleChanged) {
    QWindow* handle = window_.windowHandle();
    const QScreen* screen = window_.screen();
    if (!handle || !screen || !Normal()) return std::nullopt;
    const double scale = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const auto [areas, frame] = Desktop(scale);
    QSize largest;
    for (const QRect& area : areas)
        largest = largest.expandedTo(area.size());
    const QSize room = largest.shrunkBy(frame);
    // The size chosen, within the largest area, never below the least.
    const QSize size = size_.boundedTo((QSizeF(room) / scale).toSize()).expandedTo(least_);
    const QRect wanted = ScaledPlace(place_, size, scale, origin, frame, areas);
    QList<QRect> clientAreas;
    for (const QRect& area : areas)
        clientAreas << area.marginsRemoved(frame);
    const QPoint at = LogicalPlace(wanted, origin, scale, clientAreas);

    const QPoint now = Native(window_.geometry().topLeft(), origin, scale);
    // Qt's own reading of the window may still be at the old scale after a change: asked then.
    if (!scaleChanged && asked_.isEmpty() && now == Native(at, origin, scale) &&
        Native(window_.size(), scale) == wanted.size())
        return at; // it is there
    // Asks within the time the window system has to answer are one run: what each asked may
    // still be reported after a later one was given (mutter 48, see Reported(); an ask made
    // again with the frame, Framed(), while the first is on its way: its answer taken for the
    // user's drag kept the window a title bar too high under kwin_x11 on busy cores).
    if (!askedAt_.isValid() || askedAt_.elapsed() > kAnswerMs) {
        ours_.clear();
        oursLogical_.clear();
        askedSizes_.clear();
    }
    if (asked_.isEmpty()) {
        ours_ << now;
        oursLogical_ << window_.geometry().topLeft();
    }
    asked_ = wanted.size();
    ours_ << Native(at, origin, scale);
    oursLogical_ << at;
    if (!askedSizes_.contains(asked_)) askedSizes_ << asked_;
    keepPlace_ = keepPlace_ || keepPlace;
    askedAt_.start();
    // Qt announces sizes in steps of its scale rounded, from a base size: two from nothing
    // at 1.5, where 459 cannot be had and mutter makes it 458. From the size asked, every
    // step lands on it.
    window_.setBaseSize(size);
    qCDebug(lcScale) << "ask" << at << size << "place" << place_ << "keep" << keepPlace << "scale"
                     << scale << "frame" << frame;
    handle->setGeometry(QRect(at, size));
    return at;
}

void TScaleFollower::Follow() {
    const QScreen* screen = window_.screen();
    if (!screen || screen->devicePixelRatio() == followed_) return;
    followed_ = screen->devicePixelRatio();
    // The window manager's until restored: maximised, or being maximised, its frame over a
    // whole monitor before Qt has the state (xfwm4 on a busy machine, the scale changed just
    // after: the ask ended the maximising, and the window was restored at the old scale's
    // size, 602 x 459 at 1).
    if (!Normal() || Maximising()) {
        refit_ = true;
        return;
    }
    Ask(false, true);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4 leaves the backing store at its old size in the screen's pixels, and repaints
    // only the form itself: the controls would show stale (theWindowFollowsTheDesktopsScale
    // fails without either on 6.4.2, in 3 and 2 of its 12 rows). Qt 6.8.2 does both itself:
    // the rows pass there without them (2 of 2 runs); the Qt between was not measured.
    if (QBackingStore* store = window_.backingStore()) store->resize(window_.size());
    window_.update();
    for (QWidget* control : window_.findChildren<QWidget*>())
        control->update();
#endif
}

void TScaleFollower::Reported() {
    const QScreen* screen = window_.screen();
    qCDebug(lcScale) << "reported" << window_.geometry() << window_.windowState() << "scale"
                     << (screen ? screen->devicePixelRatio() : 0) << "followed" << followed_
                     << "asked" << asked_ << ours_ << "place" << place_;
    // Read at a scale Qt has taken and not yet told of: at neither scale.
    if (!screen || !Normal() || screen->devicePixelRatio() != followed_) return;
    const double scale = followed_;
    const QRect now(Native(window_.geometry().topLeft(), screen->geometry().topLeft(), scale),
                    Native(window_.size(), scale));
    if (Maximising() && !fitNext_) { // a size beyond the screen held back is not maximised
        asked_ = {};
        ours_.clear();
        oursLogical_.clear();
        return;
    }
    auto choose = [&] {
        place_ = window_.geometry().topLeft();
        size_ = window_.size().expandedTo(least_);
    };
    const auto [areas, frame] = Desktop(scale);
    const QPoint outerAt = now.topLeft() - QPoint(frame.left(), frame.top());
    const bool frameStayed = std::exchange(outerAt_, outerAt) == outerAt;
    const bool reframed = std::exchange(reframed_, false);
    const bool sizeChosen = Near(now.size(), Native(size_, scale));
    // Ours in the screen's pixels, or in the desktop's at a scale of the run: Qt converts a
    // report at the scale it read it with and may hand it on after it tells of the next (at
    // a scale of 1 after 2, mutter 48's 1118,390 as 559,195).
    const auto near = [](const QList<QPoint>& places, QPoint at) {
        return std::any_of(places.cbegin(), places.cend(), [&](QPoint p) { return Near(p, at); });
    };
    const bool placeOurs =
        near(ours_, now.topLeft()) || near(oursLogical_, window_.geometry().topLeft());
    if (asked_.isEmpty()) {
        // Not the user's choice either: what the window system reports, while it has time to
        // answer, of the run of asks after the last one was given: a size other than the one chosen
        // that was asked in the run, or is within a size step and its rounding of one asked, or a
        // place asked before the last (mutter 48 on Debian 13 answers a run so: the last ask's
        // synthetic ConfigureNotify first, then the real ones of those before, 602 x 459 after 401
        // x 306, at the places asked then, and sizes of one ask's steps and least size at the next
        // one's scale, 604 x 460 for 602 x 459 at 1.5); nor what the window manager gives the
        // client as it changes its frame (mutter 48's title bar follows the desktop's font size,
        // late: 41 pixels high at 192 dpi, 39 at 96 and 144, and mutter keeps the whole frame's
        // size, or its top-left, for it). The window asks again for the place and size chosen; a
        // user's drag meanwhile is theirs, as while any ask stands, and so is a size of their own.
        const bool sizeOurs =
            std::any_of(askedSizes_.cbegin(), askedSizes_.cend(), [&](QSize asked) {
                return std::abs(asked.width() - now.width()) <= kStepAndRounding &&
                       std::abs(asked.height() - now.height()) <= kStepAndRounding;
            });
        const bool placeBefore = placeOurs && !Near(now.topLeft(), ours_.last()) &&
                                 !Near(window_.geometry().topLeft(), oursLogical_.last());
        const bool lateAnswer = askedAt_.isValid() && askedAt_.elapsed() <= kAnswerMs &&
                                ((sizeOurs && !sizeChosen) || placeBefore);
        // A frame's new size given for it, or the client moved in a frame left where it was.
        const bool refitted = reframed && (!sizeChosen || frameStayed);
        if (lateAnswer || refitted) {
            Ask(false, false);
            return;
        }
        choose();
        // Smaller than it can be, held back from a size beyond the screen (it keeps its place
        // then), or put off the screens with no window manager to bring it back (a geometry
        // option may do either).
        const bool unmanaged = window_.windowHandle()->frameMargins().isNull();
        if (window_.size() != size_ || std::exchange(fitNext_, false) ||
            (unmanaged && !OnAreas(now.marginsAdded(frame), areas)))
            Ask(false, false);
        return;
    }
    const bool given = Near(now.topLeft(), ours_.last()) && Near(now.size(), asked_);
    if (given || askedAt_.elapsed() > kAnswerMs) {
        asked_ = {};
        keepPlace_ = false;
        lastReport_ = {};
        if (!given) choose();
        return;
    }
    // The user's drag, unless the window manager moved the client with its new frame.
    if (!placeOurs && !keepPlace_ && !reframed) place_ = window_.geometry().topLeft();
    if (now == lastReport_) return; // refused as before
    lastReport_ = now;
    Ask(false, false);
}

void TScaleFollower::StateChanged() {
    qCDebug(lcScale) << "state" << window_.windowState() << "refit" << refit_;
    if (Normal() && std::exchange(refit_, false)) Ask(true, true);
}
