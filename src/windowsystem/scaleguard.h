#pragma once

#include <QAbstractNativeEventFilter>
#include <QSize>

// Keeps the desktop's scale, as an X settings manager announces it (Xft/DPI, which GNOME's
// settings daemon changes with the scale), to what the screen can show: a new scale at which
// a window of the given size would be larger than the screen is not passed on to Qt. Qt 6.4.2
// takes any scale it is told; at 100,000 dpi it lays the window out a thousand times over and
// grows past gigabytes. The same holds for the scale the desktop has when the program starts
// (TakeBackAbsurdScale). X11 only; elsewhere it lets everything through.
class TScaleGuard : public QAbstractNativeEventFilter {
public:
    explicit TScaleGuard(QSize window) : window_(window) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // The scale the desktop had when the program started, taken back to 1 where the window
    // would not fit at it; called before the window is made.
    void TakeBackAbsurdScale();

private:
    bool TooLarge(double scale) const; // the window at this scale, against the X screen
    void FollowDesktop(qint64 dpi);    // Xft/DPI, once the start's scale was taken back

    QSize window_; // at scale 1
    bool tookScaleBack_ = false;
};
