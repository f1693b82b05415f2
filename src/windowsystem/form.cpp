#include "windowsystem/form.h"
#include "windowsystem/placement.h"
#include "windowsystem/scaleguard.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <xcb/xcb.h>

TForm::TForm() = default;

namespace {
// Whether the X window is larger than this now, as the server has it.
bool StillBeyond(WId window, qreal scale, QSize largest) {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return true;
    xcb_get_geometry_reply_t* now = xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, xcb_drawable_t(window)), nullptr);
    if (!now) return true;
    const bool beyond = std::floor(now->width / scale) > largest.width() ||
                        std::floor(now->height / scale) > largest.height();
    std::free(now);
    return beyond;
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
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configured = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configured->window != window) return false;
        // In the screen's pixels, as the event gives the size.
        const qreal scale = devicePixelRatioF();
        const QSize largest = maximumSize();
        const QSize given(int(std::floor(configured->width / scale)),
                          int(std::floor(configured->height / scale)));
        if (given.width() <= largest.width() && given.height() <= largest.height()) return false;
        // Asked back to the largest size at once; the server's answer to that is the
        // configuration Qt sees. Unless the window is no longer that size: a program behind
        // its events learns of a size after later ones, and must not undo them. Then the
        // next configuration, already on its way, tells Qt the size.
        if (StillBeyond(window, scale, largest)) windowHandle()->resize(given.boundedTo(largest));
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

// What the monitors of the screen's desktop leave to windows.
QList<QRect> AvailableAreas(const QScreen& screen) {
    QList<QRect> areas;
    for (const QScreen* each : screen.virtualSiblings())
        areas << each->availableGeometry();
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
        connect(handle, &QWindow::screenChanged, this, &TForm::FollowScreen);
        FollowScreen(handle->screen());
    }
    QWidget::showEvent(event);
}

// Placed and compared by the frame's position as the window system has it: a window
// manager that keeps the window's own position (static gravity) where its frame was meant
// would otherwise leave the frame above its place, with the window reading as placed.
void TForm::FitOnScreen() {
    QWindow* handle = windowHandle();
    const QScreen* current = screen();
    if (!handle || !current) return;
    const QPoint at = FittedPlace(QRect(placed_, size().grownBy(handle->frameMargins())),
                                  AvailableAreas(*current));
    if (at != handle->framePosition()) handle->setFramePosition(at);
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitOnceFramed();
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) FitOnceFramed();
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
    FitOnScreen();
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
void TForm::FollowScale() {
    QWindow* handle = windowHandle();
    if (!handle || !OnX11() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    ApplyLargestSize();
    handle->resize(size().boundedTo(maximumSize()));
    FitOnScreen();
    if (QBackingStore* store = backingStore()) store->resize(size());
    update();
    for (QWidget* control : findChildren<QWidget*>())
        control->update();
}

// The whole desktop the window's screen belongs to: with several monitors side by side a
// user may stretch the window across all of them.
void TForm::ApplyLargestSize() {
    if (const QScreen* current = screen()) setMaximumSize(current->virtualSize());
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitOnceFramed();
    const QSize largest = maximumSize();
    if (event->size().width() > largest.width() || event->size().height() > largest.height())
        resize(event->size().boundedTo(largest));
}
