#include "windowsystem/form.h"
#include "windowsystem/placement.h"
#include "windowsystem/scalefollower.h"
#include "windowsystem/scaleguard.h"
#include "windowsystem/x11desktop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

TForm::TForm() = default;
TForm::~TForm() = default; // the guard's filter leaves the application with it

namespace {
bool Within(QSize size, QSize largest) {
    return size.width() <= largest.width() && size.height() <= largest.height();
}

// Where a window can be placed: on Wayland the compositor alone places its windows, and a
// size asked there before the compositor's scale is known is taken in the wrong pixels
// (mutter 48 opened the window at twice its size).
bool Placeable() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
} // namespace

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
        if (changed->window != window || changed->state != XCB_PROPERTY_NEW_VALUE) return false;
        if (changed->atom == XCB_ATOM_WM_NORMAL_HINTS) x11::TakeOutSizeSteps(window);
        // A window manager sets the frame's extents before it moves or resizes the client for
        // a new frame, so this comes before that report. The first frame is fitted to as it is.
        if (follower_ && fittedInFrame_ && changed->atom == x11::FrameExtentsAtom())
            follower_->Reframed();
        return false;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configured = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configured->window != window) return false;
        QMetaObject::invokeMethod(this, &TForm::TakeTheWindowsSize, Qt::QueuedConnection);
        // In the screen's pixels, as the event gives the size; the X screen asked again only
        // for a size beyond it as last known (it grows when monitors are added).
        const QSize given(configured->width, configured->height);
        if (Within(given, desktop_) || Within(given, desktop_ = x11::DesktopSize())) return false;
        // Asked back to the largest size at once; the server's answer to that is the
        // configuration Qt sees. Unless the window is no longer that size: a program behind
        // its events learns of a size after later ones, and must not undo them. Then the
        // next configuration, already on its way, tells Qt the size.
        if (!Within(x11::WindowSize(window), desktop_)) {
            const QSize bounded = given.boundedTo(desktop_);
            const qreal scale = devicePixelRatioF();
            windowHandle()->resize(int(std::floor(bounded.width() / scale)),
                                   int(std::floor(bounded.height() / scale)));
            if (follower_) follower_->FitOnNextReport();
        }
        return true;
    }
    default:
        return false;
    }
}

// The first placement comes before the window is made, while a move still names the
// frame's place to the window system (Qt's "position includes frame" before creation, north
// west gravity to the window manager); the frame itself is not known yet.
void TForm::setVisible(bool visible) {
    if (visible && !windowHandle()) {
        setMinimumSize(size()); // as designed: the controls are at fixed places
        if (x11::Active()) {
            scaleGuard_ = std::make_unique<TScaleGuard>(size());
            QCoreApplication::instance()->installNativeEventFilter(scaleGuard_.get());
        }
        if (const QScreen* current = screen(); current && Placeable()) {
            QList<QRect> areas;
            for (const QScreen* each : current->virtualSiblings())
                areas << each->availableGeometry();
            placed_ = FittedPlace(QRect(pos(), size()), areas);
            move(placed_);
        }
    }
    QWidget::setVisible(visible);
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QWindow* handle = windowHandle();
    if (!handle || follower_ || !Placeable()) return;
    follower_ = new TScaleFollower(*this, minimumSize());
    desktop_ = x11::DesktopSize();
    connect(handle, &QWindow::screenChanged, this, &TForm::FollowScreen);
    FollowScreen(handle->screen());
    // A geometry option may have given another size or place; fitted once the window is
    // shown, which comes after this event (an ask before it gives way to Qt's own).
    // Where the frame is known already (Qt's offscreen platform) it is fitted with it instead.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (windowHandle()->frameMargins().isNull()) follower_->Fit();
        },
        Qt::QueuedConnection);
}

void TForm::FollowScreen(QScreen* screen) {
    if (!screen) return;
    connect(screen, &QScreen::availableGeometryChanged, this, &TForm::FitIfUnmanaged,
            Qt::UniqueConnection);
    connect(screen, &QScreen::virtualGeometryChanged, this, &TForm::TakeDesktopSize,
            Qt::UniqueConnection);
#if QT_VERSION < QT_VERSION_CHECK(6, 6, 0)
    // Qt 6.4 tells of a new scale through the screen's logical DPI; Qt 6.6 and later keep that
    // at 96 and send the window a DevicePixelRatioChange instead (event()).
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &TForm::FollowScale,
            Qt::UniqueConnection);
#endif
    follower_->Follow();
}

bool TForm::event(QEvent* event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange) FollowScale();
#endif
    return QWidget::event(event);
}

void TForm::FollowScale() {
    if (follower_) follower_->Follow();
}

// Qt 6.4 takes a configuration into the desktop's pixels as it reads it, and compares it
// with the last it took: one read at the old scale that came to the same size in the
// desktop's pixels as the next at the new scale (401 x 306 at both) makes the next no resize,
// and the form keeps a size it was given between (201 x 153 at 2, its backing store a
// quarter of the window: tst_xdesktopscale aChangeDuringAMoveIsFollowedOnceLetGo under mutter,
// the sanitizers and busy loops, 1 of 2 and 1 of 8 runs). Once Qt has read a configuration, a form
// not at its window's size is told of a resize, and takes the window's.
void TForm::TakeTheWindowsSize() {
    QWindow* handle = windowHandle();
    if (!handle || size() == handle->size()) return;
    QResizeEvent resized(handle->size(), size());
    QCoreApplication::sendEvent(handle, &resized);
}

void TForm::TakeDesktopSize() {
    desktop_ = x11::DesktopSize();
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (follower_) follower_->Reported();
    FitOnceFramed();
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (follower_) follower_->Reported();
    FitOnceFramed();
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) FitOnceFramed();
    if (event->type() == QEvent::WindowStateChange && follower_) follower_->StateChanged();
}

// A window manager puts its frame round the window only once the window is up, and Qt
// learns its size from the next move, resize or activation; the window is fitted again
// then, with the frame. Only that once: later changes of the frame come from maximising,
// full screen and the like, which are the window manager's to place.
void TForm::FitOnceFramed() {
    const QWindow* handle = windowHandle();
    if (!follower_ || fittedInFrame_ || !handle) return;
    const QMargins frame = handle->frameMargins();
    const bool known = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
                       frame.bottom() >= 0; // while the frame is being made, not yet
    if (!known || frame.isNull()) return;
    fittedInFrame_ = true;
    follower_->Framed(placed_, frame);
}

// A window manager keeps its windows on the screens as they change; without one (no frame
// has come), nobody does but the window itself.
void TForm::FitIfUnmanaged() {
    const QWindow* handle = windowHandle();
    if (follower_ && handle && handle->frameMargins().isNull()) follower_->Fit();
}
