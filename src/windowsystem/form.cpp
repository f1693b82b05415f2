#include "windowsystem/form.h"
#include "windowsystem/placement.h"
#include "windowsystem/scaleguard.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>
#include <QtGui/qpa/qplatformscreen.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace {
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
} // namespace

TForm::TForm() = default;

namespace {
// Whether the X window is larger than this now, as the server has it, in the screen's pixels.
bool StillBeyond(WId window, QSize largest) {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return true;
    xcb_get_geometry_reply_t* now = xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, xcb_drawable_t(window)), nullptr);
    if (!now) return true;
    const bool beyond = now->width > largest.width() || now->height > largest.height();
    std::free(now);
    return beyond;
}

// The whole desktop the screen belongs to, in the screen's pixels. Not the largest size in
// the desktop's: after a change of scale Qt converts sizes at the new scale at once, but has
// the screens at the old one until it tells of the change (TForm::FollowScale). 802 x 612 at
// 2 was then larger at 1 than the desktop at 2 (960 x 540), and was shrunk.
QSize DesktopInScreenPixels(const QScreen& screen) {
    QRect desktop;
    for (const QScreen* each : screen.virtualSiblings())
        if (const QPlatformScreen* native = each->handle()) desktop |= native->geometry();
    return desktop.size();
}
} // namespace

TForm::~TForm() = default; // the guard's filter leaves the application with it

bool TForm::nativeEvent(const QByteArray& eventType, void* message, qintptr*) {
    const WId window = internalWinId();
    if (eventType != "xcb_generic_event_t" || !window) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window)
            QCoreApplication::exit(0);
        return false;
    case XCB_PROPERTY_NOTIFY: {
        const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (changed->window == window && changed->atom == XCB_ATOM_WM_NORMAL_HINTS &&
            changed->state == XCB_PROPERTY_NEW_VALUE)
            AskWithoutSizeSteps();
        return false;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configured = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configured->window != window) return false;
        if (QSize(configured->width, configured->height) == asked_.size()) asked_ = QRect();
        // In the screen's pixels, as the event gives the size.
        const QScreen* current = screen();
        if (!current) return false;
        const QSize largest = DesktopInScreenPixels(*current);
        const QSize given(configured->width, configured->height);
        if (given.width() <= largest.width() && given.height() <= largest.height()) return false;
        // Asked back to the largest size at once; the server's answer to that is the
        // configuration Qt sees. Unless the window is no longer that size: a program behind
        // its events learns of a size after later ones, and must not undo them. Then the
        // next configuration, already on its way, tells Qt the size.
        if (StillBeyond(window, largest)) {
            const QSize bounded = given.boundedTo(largest);
            const qreal scale = devicePixelRatioF();
            windowHandle()->resize(int(std::floor(bounded.width() / scale)),
                                   int(std::floor(bounded.height() / scale)));
        }
        return true;
    }
    default:
        return false;
    }
}

namespace {
bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// What the monitors of the screen's desktop leave to windows, in the desktop's own pixels
// (as move() takes them before the window is made), or in the screen's pixels.
QList<QRect> AvailableAreas(const QScreen& screen) {
    QList<QRect> areas;
    for (const QScreen* each : screen.virtualSiblings())
        areas << each->availableGeometry();
    return areas;
}
// Qt 6.4 tells the window manager that the window is sized in steps of one of the desktop's
// pixels, in the screen's pixels (WM_NORMAL_HINTS' resize increment), and tells it again
// whenever it writes the hints: steps of two at a scale of 1.5, where mutter then makes 459
// pixels 458, one short. The window takes any size, so the steps are taken out again.
// Returns whether there were steps to take out.
bool TakeOutSizeSteps(xcb_connection_t* connection, xcb_window_t window) {
    constexpr uint32_t kResizeIncrement = 1 << 6, kBaseSize = 1 << 8, kFields = 18;
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, window, XCB_ATOM_WM_NORMAL_HINTS,
                                                XCB_ATOM_WM_SIZE_HINTS, 0, kFields),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < int(kFields * 4))
        return false;
    uint32_t hints[kFields];
    std::memcpy(hints, xcb_get_property_value(reply.get()), sizeof hints);
    const uint32_t* step = hints + 9; // width_inc, height_inc
    if (!(hints[0] & kResizeIncrement) || (step[0] <= 1 && step[1] <= 1)) return false;
    hints[0] &= ~(kResizeIncrement | kBaseSize);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, kFields, hints);
    return true;
}

xcb_connection_t* X11Connection() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

QList<QRect> AvailableDeviceAreas(const QScreen& screen) {
    QList<QRect> areas;
    for (const QScreen* each : screen.virtualSiblings())
        if (const QPlatformScreen* native = each->handle()) areas << native->availableGeometry();
    return areas;
}
} // namespace

// The first placement comes before the window is made, while a move still names the
// frame's place to the window system (Qt's "position includes frame" before creation, north
// west gravity to the window manager); the frame itself is not known yet.
void TForm::setVisible(bool visible) {
    if (visible && !windowHandle()) {
        placed_ = pos();
        if (OnX11()) {
            scaleGuard_ = std::make_unique<TScaleGuard>(size());
            scaleGuard_->TakeBackAbsurdScale();
            QCoreApplication::instance()->installNativeEventFilter(scaleGuard_.get());
        }
        if (const QScreen* current = screen())
            move(FittedPlace(QRect(placed_, size()), AvailableAreas(*current)));
    }
    QWidget::setVisible(visible);
}

void TForm::showEvent(QShowEvent* event) {
    if (QWindow* handle = windowHandle(); handle && !followingScreen_) {
        followingScreen_ = true;
        followed_ = handle->devicePixelRatio();
        kept_ = fitted_ = size(); // as it opened
        connect(handle, &QWindow::screenChanged, this, &TForm::FollowScreen);
        FollowScreen(handle->screen());
    }
    QWidget::showEvent(event);
}

// Placed and compared in the screen's pixels, frame included, as the window system has
// them: at a scale of 1.5 a place or a size given in the desktop's own pixels lands up to a
// pixel off (Qt rounds each), which is a pixel off the screen at its edge, or a pixel short
// of the window's size. And by the frame's place: a window manager that keeps the window's
// own position (static gravity) where its frame was meant would otherwise leave the frame
// above its place, with the window reading as placed.
void TForm::FitOnScreen(QSize logical) {
    QWindow* handle = windowHandle();
    const QScreen* current = screen();
    QPlatformWindow* native = handle ? handle->handle() : nullptr;
    if (!native || !current) return;
    const QMargins frame = native->frameMargins();
    fitted_ = logical.isValid() ? logical : kept_; // kept_ is set once the window shows
    const QRect wanted = ScaledPlace(placed_, fitted_, handle->devicePixelRatio(), frame,
                                     AvailableDeviceAreas(*current));
    const QPoint at = wanted.topLeft();
    const QSize client = wanted.size();
    const QRect now = native->geometry();
    if (now.topLeft() - QPoint(frame.left(), frame.top()) == at && now.size() == client) return;
    QWindowPrivate* window = QWindowPrivate::get(handle);
    window->positionPolicy = QWindowPrivate::WindowFrameInclusive;
    window->positionAutomatic = false;
    native->setGeometry(QRect(at, client));
    if (OnX11()) {
        asked_ = QRect(at, client);
        AskWithoutSizeSteps();
    }
}

// The place and size last asked, asked again (the frame's place, with the north-west gravity
// Qt gives the window) with the size steps out of the hints, at each change of the hints
// until the window has that size. Each change, not only one that had steps to take out: Qt
// sets the hints anew after a change of scale, and a window manager that got the request
// before them holds the window to the old ones (kwin_x11 and mutter, back at scale 1 from 2,
// kept it 802 x 612 in some runs of tst_xdesktopscale).
void TForm::AskWithoutSizeSteps() {
    xcb_connection_t* connection = X11Connection();
    if (!connection || !asked_.isValid()) return;
    TakeOutSizeSteps(connection, internalWinId());
    const uint32_t values[] = {uint32_t(asked_.x()), uint32_t(asked_.y()), uint32_t(asked_.width()),
                               uint32_t(asked_.height())};
    xcb_configure_window(connection, xcb_window_t(internalWinId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection);
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitOnceFramed();
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) FitOnceFramed();
    // Restored after the desktop's scale changed while it was maximised or full screen: the
    // window manager gives back the size it had in the screen's pixels, at the old scale.
    if (event->type() == QEvent::WindowStateChange && restoreAs_.isValid() &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        FitOnScreen(std::exchange(restoreAs_, QSize()));
        // Restored, the frame may be another than maximised (openbox puts its side borders
        // back): fitted again once it is known.
        fittedInFrame_ = false;
    }
}

// A window manager puts its frame round the window only once the window is up, and Qt
// learns its size from the next move, resize or activation; the window is fitted again
// then, with the frame. Only that once: later changes of the frame come from maximising,
// full screen and the like, which are the window manager's to place.
void TForm::FitOnceFramed() {
    const QWindow* handle = windowHandle();
    if (!followingScreen_ || fittedInFrame_ || !handle) return;
    const QMargins frame = handle->frameMargins();
    const bool known = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
                       frame.bottom() >= 0; // while the frame is being made, not yet
    if (!known || frame.isNull()) return;
    fittedInFrame_ = true;
    FitOnScreen(fitted_); // as last fitted: a restored window may still read as maximised
}

// A window manager keeps its windows on the screens as they change; without one (no frame
// has come), nobody does but the window itself.
void TForm::FitIfUnmanaged() {
    const QWindow* handle = windowHandle();
    if (!handle || !handle->frameMargins().isNull()) return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    FitOnScreen();
}

void TForm::FollowScreen(QScreen* screen) {
    if (screen) {
        connect(screen, &QScreen::virtualGeometryChanged, this, &TForm::ApplyLargestSize,
                Qt::UniqueConnection);
        connect(screen, &QScreen::availableGeometryChanged, this, &TForm::FitIfUnmanaged,
                Qt::UniqueConnection);
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &TForm::FollowScale,
                Qt::UniqueConnection);
    }
    ApplyLargestSize();
}

// The desktop's scale changed (on X11, its Xft/DPI). Qt 6.4 lays the controls out again at
// the new scale, but leaves the window and its backing store the size they were in the
// screen's pixels, and repaints only what the form itself shows: at twice the scale a
// quarter of the window would show, half of it stale. So the window is given its size back
// at the new scale (the widget keeps the size it was laid out at), kept to the screen as
// when it opened, and painted whole again. A maximised window is the window manager's.
//
// The size given back is the one kept at the old scale (KeepSize), not the widget's size
// now: Qt 6.4 on X11 takes the new scale as soon as it reads the desktop's settings, but
// tells of it only after the window-system events read with them, so a size read with the
// change is taken at the new scale first (602 x 459 of the screen's pixels at 1.5 became
// 301 x 230 at 2, and the window was given 602 x 460). Under openbox beside ten busy loops
// the window was left so in 6 of 15 runs of tst_xdesktopscale's openbox row.
void TForm::FollowScale() {
    QWindow* handle = windowHandle();
    if (!handle || !OnX11()) return;
    followed_ = handle->devicePixelRatio();
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // Not normalGeometry(): xfwm4 gives the window its maximised size before it says
        // it is maximised, and Qt takes that size as the one to restore to.
        if (!restoreAs_.isValid()) restoreAs_ = fitted_;
        TakeNativeSize();
        return;
    }
    ApplyLargestSize();
    FitOnScreen();
    if (QBackingStore* store = backingStore()) store->resize(size());
    update();
    for (QWidget* control : findChildren<QWidget*>())
        control->update();
}

// The whole desktop the window's screen belongs to: with several monitors side by side a
// user may stretch the window across all of them.
void TForm::ApplyLargestSize() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) TakeNativeSize();
    if (const QScreen* current = screen()) setMaximumSize(current->virtualSize());
}

// Qt 6.4 keeps the window's size in the desktop's pixels through a change of the desktop's
// scale, while the window system keeps it in the screen's: maximised at 1920 x 1056, the
// window reads as 1920 x 1056 at twice the scale, larger than the desktop, and a largest size
// set then shrinks it, which asks the window manager for a size of its own and so ends the
// maximised state (xfwm4, mutter). So for a maximised or full-screen window the size the
// window system has is taken first, as if it had just said so. (A window of its own size keeps
// its size in the desktop's pixels: that is the size it is given back at the new scale.)
void TForm::TakeNativeSize() {
    QWindow* handle = windowHandle();
    const QPlatformWindow* native = handle ? handle->handle() : nullptr;
    if (!native || !OnX11()) return;
    const QRect geometry = native->geometry();
    if (geometry.isValid())
        QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
            handle, geometry);
}

// The size the window keeps through a change of scale, in the desktop's pixels at the scale
// the window follows. A size read after Qt took in a new scale it has not told of yet
// (FollowScale) is taken at the scale followed, from the screen's pixels. And on X11 a size
// within a pixel of the one last fitted is that one: the window manager sizing the window to
// the steps Qt announces each time it writes the hints, until they are taken out again
// (openbox at 1.5 makes 602 x 459 602 x 458, then 602 x 459 again); a scale change read in
// between kept 401 x 305, and the window was 802 x 610 at 2 (3 of 35 runs as above).
void TForm::KeepSize() {
    const QWindow* handle = windowHandle();
    const QPlatformWindow* native = handle ? handle->handle() : nullptr;
    if (!OnX11() || !native || followed_ <= 0) {
        kept_ = size();
        return;
    }
    const QSize seen = devicePixelRatioF() == followed_
                           ? size()
                           : (QSizeF(native->geometry().size()) / followed_).toSize();
    const QSize off = seen - fitted_;
    const bool stepped =
        fitted_.isValid() && std::abs(off.width()) <= 1 && std::abs(off.height()) <= 1;
    kept_ = stepped ? fitted_ : seen;
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    KeepSize();
    FitOnceFramed();
    const QSize largest = maximumSize();
    if (event->size().width() > largest.width() || event->size().height() > largest.height())
        resize(event->size().boundedTo(largest));
}
