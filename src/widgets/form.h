#pragma once

#include <QWidget>

class QScreen;

// Lets assistive technology see the window as a frame, which screen readers announce;
// once, with the application.
void InstallFormAccessibility();

// A top-level window that keeps to the desktop it is shown on.
//
// It opens where it was placed if the whole of it, frame included, fits on the screen's
// available area; otherwise it is moved the least distance that makes it fit (to the
// area's top-left corner if it is larger than the area).
//
// It never grows beyond that desktop. A window manager keeps to the largest size the window
// declares; a bare X server, or a script resizing the window, need not, so a larger size
// the window is given is taken back at once, before anything is painted at that size.
class TForm : public QWidget {
    Q_OBJECT
public:
    TForm();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitOnScreen();
    void FitAgainIfFramed();
    void FollowScreen(QScreen* screen);
    void ApplyLargestSize();

    bool followingScreen_ = false;
    QRect placed_;             // where the window was placed, before it was fitted
    QMargins fittedWithFrame_; // the window manager's frame, as last fitted on the screen
};
