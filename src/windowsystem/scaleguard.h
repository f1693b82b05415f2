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
// while the application object is made, before any filter can see it (Xft/DPI among the
// settings, or the Xft.dpi resource): where a window of the given size would not fit on the
// X screen at it, the program starts again at 96 dpi (QT_FONT_DPI) and keeps that for its
// run, as Qt has no public way to take a scale back and follow the desktop's later ones. A
// connection of the program's own to ask the settings first would be a second connection to
// a display that may be going away as the program starts. Called once the application object
// is made, with the command line as it was before Qt took its options; returns where nothing
// is absurd, or the user set the scale.
void RestartAtAbsurdStartScale(QSize window, char** originalArgv);
