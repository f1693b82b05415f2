#pragma once

#include <QSize>
#include <QWidget>
#include <memory>

class QScreen;
class TScaleFollower;
class TScaleGuard;

// A top-level window that keeps to the desktop it is shown on.
//
// It opens where it was placed, frame included (as move() places it), at no less than its
// designed size, if the whole of it lies on the screens' available areas; otherwise it is
// moved the least distance that makes it fit on one of them (FittedPlace), as it is when a
// geometry option puts it off every screen. That is the first placement only: a window
// manager frames the window once it is up, and the window is fitted again then, once, with its
// frame. What the user or the window manager does with it later (move, maximise, restore,
// tile) stays as they made it. With no window manager to do it, the window is fitted again
// when the screens' areas change.
//
// It never grows beyond the X screen, which holds every monitor of the desktop: a bare X
// server, or a script resizing the window, may give it any size, and such a size is asked
// back before Qt hears of it at all. A program behind with its events would otherwise make a
// backing store of it first, gigabytes for the largest X allows.
//
// When the desktop's scale changes while it runs on X11, the window keeps its place and size
// at the new scale (TScaleFollower); a scale at which it would be larger than the screen is
// not taken (TScaleGuard). On Wayland the compositor places and scales the window, and Qt
// tells it the size; the window asks for nothing more there.
//
// Where another program destroys the window on X11, the program ends as when it is closed,
// rather than going on with no window to close.
class TForm : public QWidget {
    Q_OBJECT
public:
    TForm();
    ~TForm() override;

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void FitOnceFramed();
    void FollowScreen(QScreen* screen);
    void FitIfUnmanaged();
    void FollowScale();
    void TakeDesktopSize();
    void TakeTheWindowsSize();

    bool fittedInFrame_ = false;              // fitted with the window manager's frame round it
    QPoint placed_;                           // where the window was placed, frame included
    TScaleFollower* follower_ = nullptr;      // once shown, where the window may be placed
    QSize desktop_;                           // on X11, the X screen's size, as last asked
    std::unique_ptr<TScaleGuard> scaleGuard_; // X11 only
};
