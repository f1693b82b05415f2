/*
 * Drives a shown TForm1 through its window with QTest events, turning picture points into window
 * points by Image1's offset in the form. Press and Release keep a record of held buttons so that
 * the destructor can release whatever a test left pressed. Results are read back from Image1's
 * canvas bitmap. Expected images come from a separate 377×244 canvas.
 */
#include "support/formdriver.h"
#include "support/pixels.h"

#include <QTest>
#include <QWindow>

FormDriver::FormDriver() : form_(std::make_unique<TForm1>()) {
    form_->show();
    if (!QTest::qWaitForWindowActive(form_.get())) qFatal("the main window was never activated");
}

FormDriver::~FormDriver() {
    // QTest remembers held buttons across windows; leave none held for the next test.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (held_ & button) QTest::mouseRelease(window(), button, {}, QPoint(-1000, -1000));
}

QWindow* FormDriver::window() const {
    return form_->windowHandle();
}

QPoint FormDriver::OnWindow(QPoint picture) const {
    // For example, with Image1 at (24, 32), picture point (10, 5) becomes window point (34, 37).
    return picture + form_->Image1->pos();
}

void FormDriver::Press(Qt::MouseButton button, QPoint picture) {
    QTest::mousePress(window(), button, {}, OnWindow(picture));
    // The destructor reads this to release only the buttons still down.
    held_ |= button;
}

void FormDriver::Move(QPoint picture) {
    QTest::mouseMove(window(), OnWindow(picture));
}

void FormDriver::Release(Qt::MouseButton button, QPoint picture) {
    QTest::mouseRelease(window(), button, {}, OnWindow(picture));
    held_ &= ~button;
}

void FormDriver::Drag(std::initializer_list<QPoint> path, Qt::MouseButton button) {
    DragAlong(*this, QList<QPoint>(path), button);
}

// The path must not be empty, since front() and back() are read. A one-point path presses and
// releases there with no move.
void DragAlong(FormDriver& driver, const QList<QPoint>& path, Qt::MouseButton button) {
    driver.Press(button, path.front());
    for (qsizetype i = 1; i < path.size(); ++i)
        driver.Move(path[i]);
    driver.Release(button, path.back());
}

void FormDriver::Click(QWidget* control, Qt::MouseButton button) {
    // mapTo gives form coordinates, which ClickAtWindow sends unchanged as window coordinates.
    ClickAtWindow(control->mapTo(form_.get(), control->rect().center()), button);
}

void FormDriver::ClickAtWindow(QPoint window, Qt::MouseButton button) {
    QTest::mouseClick(this->window(), button, {}, window);
}

void FormDriver::Key(QWidget* focusOn, Qt::Key key) {
    focusOn->setFocus();
    QTest::keyClick(window(), key);
}

void FormDriver::Type(const char* text) {
    for (; *text; ++text)
        QTest::keyClick(window(), *text);
}

void FormDriver::SetWidth(int width) {
    // Home sets the first position, then each Down steps once: width 3 sends Home and two Downs,
    // width 1 or less only Home.
    Key(form_->TrackBar1, Qt::Key_Home);
    for (int i = 1; i < width; ++i)
        QTest::keyClick(window(), Qt::Key_Down);
}

const QImage& FormDriver::Bitmap() const {
    return form_->Image1->Canvas().Bitmap();
}

QRgb FormDriver::Pixel(int x, int y) const {
    return Bitmap().pixel(x, y);
}

int FormDriver::Count(QRgb colour) const {
    return CountPixels(Bitmap(), colour);
}

QImage FormDriver::Expected(const std::function<void(TCanvas&)>& draw) {
    TCanvas canvas(QSize(377, 244));
    canvas.FillRect(0, 0, 377, 244);
    draw(canvas);
    return canvas.Bitmap();
}
