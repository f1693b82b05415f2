#pragma once

#include <QWidget>
#include <memory>

class QScreen;
class TScaleGuard;

// A top-level window that keeps to the desktop it is shown on.
//
// It opens where it was placed, frame included (as move() places it), if the whole of it
// lies on the screens' available areas; otherwise it is moved the least distance that
// makes it fit on one of them (FittedPlace). That is the first placement only: a window
// manager frames the window once it is up, and the window is fitted again then, once, by
// its frame's position. What the user or the
// window manager does with it later (move, maximise, restore, tile) stays as they made it.
// With no window manager to do it, the window is fitted again when the screens change.
//
// It never grows beyond that desktop. A window manager keeps to the largest size the window
// declares; a bare X server, or a script resizing the window, need not, so a larger size
// the window is given is taken back at once, before anything is painted at that size. On X11
// such a size is taken back before Qt hears of it at all: a program behind with its events
// would otherwise make a backing store of it first, gigabytes for the largest X allows.
//
// When the desktop's scale changes while it runs on X11, the window keeps its size at the new
// scale, on the screen as when it opened; a scale at which it would be larger than the screen
// is not taken (TScaleGuard).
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
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void FitOnScreen(QSize logical = {}); // the size kept at the scale followed, or this one
    void FitOnceFramed();
    void FitIfUnmanaged();
    void FollowScreen(QScreen* screen);
    void FollowScale();
    void ApplyLargestSize();
    void AskWithoutSizeSteps();
    void TakeNativeSize();
    void KeepSize();

    bool followingScreen_ = false;
    bool fittedInFrame_ = false; // fitted with the window manager's frame round it
    QPoint placed_;              // where the window was placed, frame included
    QRect asked_;     // on X11, the frame's place and the size last asked, in the screen's pixels
    QSize fitted_;    // the size last fitted on the screen, in the desktop's pixels
    QSize restoreAs_; // the size to restore to, when the scale changed while maximised
    QSize kept_;      // the size in the desktop's pixels, as last seen at the scale followed
    qreal followed_ = 0;                      // the scale the window last followed (or opened at)
    std::unique_ptr<TScaleGuard> scaleGuard_; // X11 only
};
