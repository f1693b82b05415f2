#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <utility>

class QWidget;

// The window's place and size as the user last chose them (or as they were designed), in the
// desktop's pixels, and the window given them again at the desktop's scale now.
//
// When the desktop's scale changes (on X11, its Xft/DPI), Qt lays the controls out at the new
// scale but leaves the X window the size it was in the screen's pixels: at twice the scale a
// quarter of it would show. The window then asks once for its place and size at the new
// scale, in the screen's pixels, moved the least that keeps the whole frame on the screen.
// Neither is ever read back while Qt's scale and the window's disagree: Qt takes a new scale as
// soon as it reads the desktop's settings and tells of it only after the window-system events
// read with them, so a size read then is at neither scale. Until the window system has given
// the window what was asked, what it reports is not the user's choice either: a window manager
// busy with a move the user holds refuses it, and the window asks again once it reports anew;
// a place the user drags the window to is taken, its size is asked again. A maximised or full
// screen window is the window manager's: it is left so, and given its size at the new scale
// once restored.
class TScaleFollower : public QObject {
public:
    // `least` is the smallest size the window takes; the window must be shown.
    TScaleFollower(QWidget& window, QSize least);

    void Fit(); // the chosen place and size at the scale now, fitted on the screen
    // The window manager framed the window: its frame goes where the window was placed.
    void Framed(QPoint placed, const QMargins& frame);
    void Follow();                              // the desktop's scale may have changed
    void Reported();                            // the window system moved or resized the window
    void StateChanged();                        // maximised, restored, minimised
    void FitOnNextReport() { fitNext_ = true; } // held back from a size beyond the screen
    void Reframed() { reframed_ = true; }       // the framed window's frame changed

private:
    // Returns the place asked for, in the desktop's pixels, or where the window is already.
    std::optional<QPoint> Ask(bool keepPlace, bool scaleChanged);
    // The monitors' areas for windows and the window's frame, in the screen's pixels.
    std::pair<QList<QRect>, QMargins> Desktop(double scale) const;
    bool Normal() const;
    bool Maximising() const;

    QWidget& window_;
    const QSize least_;
    double followed_;    // the scale the place and size below are at
    QPoint place_;       // the client's top-left, in the desktop's pixels
    QSize size_;         // the client's size, likewise
    bool refit_ = false; // scale changed while maximised: refit once restored
    bool fitNext_ = false;
    // The last ask, until the window system has given it, in the screen's pixels: each client
    // top-left asked or left behind since, and when it was asked.
    QSize asked_;
    QList<QPoint> ours_;
    QList<QPoint> oursLogical_; // the same in the desktop's pixels, each at its ask's scale
    QElapsedTimer askedAt_;
    bool keepPlace_ = false; // reports of other places are the window manager's, not a choice
    QRect lastReport_;       // what the window system last reported while the ask stood
    // Each size asked, in the screen's pixels, while asks follow each other within the time
    // the window system has to answer: one of them reported after the last was given is a
    // late answer to an earlier ask.
    QList<QSize> askedSizes_;
    bool reframed_ = false; // the window manager's frame changed since the last report
    QPoint outerAt_;        // the whole frame's top-left at the last report, likewise
};
