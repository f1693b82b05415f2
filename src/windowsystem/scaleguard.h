#pragma once

#include <QAbstractNativeEventFilter>
#include <QSize>

// Keeps the desktop's scale, as an X settings manager announces it (Xft/DPI, which GNOME's
// settings daemon changes with the scale), to what the screen can show: a new scale at which
// a window of the given size would be larger than the screen is not passed on to Qt. Qt 6.4.2
// and 6.8.2 take any scale they are told; at 100,000 dpi Qt lays the window out a thousand
// times over and grows past gigabytes. X11 only; elsewhere it lets everything through.
class TScaleGuard : public QAbstractNativeEventFilter {
public:
    explicit TScaleGuard(QSize window) : window_(window) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QSize window_; // at scale 1
};

// The same for the scale the desktop already has when the program starts, which Qt reads
// while the application object is made, before any filter can see it: where a window of the
// given size would not fit on the X screen at it (Xft/DPI among the settings, or the Xft.dpi
// resource), the program takes 96 dpi instead (QT_FONT_DPI), for the whole of its run: Qt
// has no public way to take a scale back and follow the desktop's later ones. Called before
// the application object, with the display the program will open; does nothing elsewhere or
// where the user set the scale.
void TakeBackAbsurdStartScale(QSize window, const char* display);
