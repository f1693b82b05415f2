#include "widgets/form.h"

#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

TForm::TForm() = default;

void TForm::showEvent(QShowEvent* event) {
    if (QWindow* handle = windowHandle(); handle && !followingScreen_) {
        followingScreen_ = true;
        connect(handle, &QWindow::screenChanged, this, &TForm::FollowScreen);
        FollowScreen(handle->screen());
    }
    QWidget::showEvent(event);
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
    const QSize largest = maximumSize();
    if (event->size().width() > largest.width() || event->size().height() > largest.height())
        resize(event->size().boundedTo(largest));
}
