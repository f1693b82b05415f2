#include "widgets/form.h"

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

QAccessibleInterface* FormAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("TForm") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallFormAccessibility() {
    QAccessible::installFactory(FormAccessible);
}

TForm::TForm() = default;

void TForm::showEvent(QShowEvent* event) {
    if (QWindow* handle = windowHandle(); handle && !followingScreen_) {
        followingScreen_ = true;
        connect(handle, &QWindow::screenChanged, this, &TForm::FollowScreen);
        FollowScreen(handle->screen());
        FitOnScreen();
    }
    QWidget::showEvent(event);
}

void TForm::FitOnScreen() {
    if (placed_.isNull()) placed_ = geometry();
    const QScreen* current = QGuiApplication::screenAt(placed_.center());
    if (!current) current = screen();
    if (!current) return;
    const QRect area = current->availableGeometry();
    const QMargins frame = windowHandle()->frameMargins();
    fittedWithFrame_ = frame;
    QRect outer = placed_.marginsAdded(frame);
    // The least move: back in from the right and bottom edges, then in from the left and
    // top, which wins where the window is larger than the area.
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    const QPoint client = outer.topLeft() + QPoint(frame.left(), frame.top());
    if (client != geometry().topLeft()) move(client - (geometry().topLeft() - pos()));
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitAgainIfFramed();
}

void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) FitAgainIfFramed();
}

// A window manager puts its frame round the window only once the window is up, and Qt
// learns its size from the next move or activation; fitted again then. Later moves are the
// user's own, and stay as they are.
void TForm::FitAgainIfFramed() {
    const QWindow* handle = windowHandle();
    if (!followingScreen_ || !handle) return;
    const QMargins frame = handle->frameMargins();
    const bool known = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
                       frame.bottom() >= 0; // while the frame is being made, not yet
    if (known && frame != fittedWithFrame_) FitOnScreen();
}

void TForm::FollowScreen(QScreen* screen) {
    if (screen)
        connect(screen, &QScreen::virtualGeometryChanged, this, &TForm::ApplyLargestSize,
                Qt::UniqueConnection);
    ApplyLargestSize();
}

// The whole desktop the window's screen belongs to: with several monitors side by side a
// user may stretch the window across all of them.
void TForm::ApplyLargestSize() {
    if (const QScreen* current = screen()) setMaximumSize(current->virtualSize());
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitAgainIfFramed();
    const QSize largest = maximumSize();
    if (event->size().width() > largest.width() || event->size().height() > largest.height())
        resize(event->size().boundedTo(largest));
}
