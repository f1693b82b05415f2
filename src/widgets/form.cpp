#include "widgets/form.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <xcb/xproto.h>

namespace {

// The window as a frame, its controls in the order Tab visits them and then those Tab does
// not reach, in the order they were made: a screen reader walks them in the order the
// keyboard does, while the stacking, which the order of making sets, stays as it is.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QWidgetList children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(Children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QWidgetList Children() const {
        const QWidget* form = widget();
        QWidgetList ordered;
        for (QWidget* next = form->nextInFocusChain(); next && next != form;
             next = next->nextInFocusChain())
            if (next->parentWidget() == form && (next->focusPolicy() & Qt::TabFocus))
                ordered << next;
        for (QObject* made : form->children())
            if (auto* control = qobject_cast<QWidget*>(made);
                control && !control->isWindow() && !ordered.contains(control))
                ordered << control;
        return ordered;
    }
};

QAccessibleInterface* MakeFormAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TForm") && object && object->isWidgetType())
        return new FormAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void InstallFormAccessibility() {
    QAccessible::installFactory(MakeFormAccessible);
}

TForm::TForm() = default;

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
        // configuration Qt sees.
        windowHandle()->resize(given.boundedTo(largest));
        return true;
    }
    default:
        return false;
    }
}

void TForm::showEvent(QShowEvent* event) {
    if (QWindow* handle = windowHandle(); handle && !followingScreen_) {
        followingScreen_ = true;
        placed_ = pos();
        connect(handle, &QWindow::screenChanged, this, &TForm::FollowScreen);
        FollowScreen(handle->screen());
        FitOnScreen();
    }
    QWidget::showEvent(event);
}

namespace {

// Whether every part of the rectangle lies on one screen's available area or another's.
bool OnTheDesktop(const QRect& outer, const QScreen& screen) {
    QRegion off(outer);
    for (const QScreen* each : screen.virtualSiblings())
        off -= each->availableGeometry();
    return off.isEmpty();
}

// The least move that brings the rectangle into the area: back in from the right and bottom
// edges, then in from the left and top, which wins where it is larger than the area.
QRect MovedInto(QRect outer, const QRect& area) {
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    return outer;
}

} // namespace

void TForm::FitOnScreen() {
    const QScreen* current = screen();
    if (!current) return;
    const QMargins frame = windowHandle()->frameMargins();
    QRect outer(placed_, size().grownBy(frame));
    if (!OnTheDesktop(outer, *current)) {
        // Onto the monitor that takes the least move.
        QRect best;
        for (const QScreen* each : current->virtualSiblings()) {
            const QRect moved = MovedInto(outer, each->availableGeometry());
            if (best.isNull() || (moved.topLeft() - outer.topLeft()).manhattanLength() <
                                     (best.topLeft() - outer.topLeft()).manhattanLength())
                best = moved;
        }
        outer = best;
    }
    if (outer.topLeft() != pos()) move(outer.topLeft());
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
    }
    ApplyLargestSize();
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
