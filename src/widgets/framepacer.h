#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <array>
#include <functional>

class QWidget;

// A compositor's repaint clock, as its frame callbacks tell it. Times are in nanoseconds on
// any steady clock, 0 standing for none.
class TRepaintClock {
public:
    void Repainted(qint64 at); // a frame callback came

    // The repaint interval: the median of the last gaps between callbacks that lie within
    // half the shortest of them (a longer gap is a repaint with nothing of ours to call back
    // for); 0 while there are none.
    qint64 Interval() const;

    // When the repaint after the last callback is due, or 0 while that is not known: no
    // interval yet, or that repaint should have come by `now`. Each of the last few callbacks,
    // carried forward by whole intervals, says when; the earliest is believed, since a
    // callback can come late (the program busy), never early.
    qint64 NextRepaint(qint64 now) const;

private:
    static constexpr std::size_t kRepaints = 4, kGaps = 9;
    std::array<qint64, kRepaints> repaints_{};
    std::size_t nextRepaint_ = 0;
    std::array<qint64, kGaps> gaps_{};
    std::size_t nextGap_ = 0;
};

// Hands a window's changes to a Wayland compositor just before its next repaint.
//
// On Wayland a change reaches the screen at the compositor's next repaint, whenever it was
// committed before it. Committing each change at once, as on X11, costs a whole-window copy
// of the shared-memory buffer per commit (Qt takes a fresh buffer while the compositor still
// holds the last) and a wake-up of the compositor: at a mouse's rate that is dozens of
// commits per repaint, of which the compositor shows the last.
//
// So the pacer learns the compositor's clock from its frame callbacks (Qt delivers an update
// request to the window when one arrives, right after a repaint), and holds changes until
// long enough before the next repaint is due for the compositor to take them in for it
// (12 ms, or 3/4 of the interval where that is less), so that they show at the same repaint
// as with a commit each. Changes in those last milliseconds go at once (at most one commit
// in 2 ms, the rest once the events waiting have been handled), and so does every change
// while the clock is not known: after a pause, or when the compositor sends no callbacks (a
// hidden window). Each commit asks for the next callback.
class TFramePacer : public QObject {
public:
    // `flush` hands what is pending of `widget` to the compositor.
    TFramePacer(QWidget* widget, std::function<void()> flush);

    // Something is pending: flushes now or when it is due.
    void Changed();

    // The platform plugin's name is "wayland" (or a variant of it, "wayland-egl").
    static bool Wanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Flush();
    void Watch();
    qint64 Now() const { return time_.nsecsElapsed() + 1; } // never 0

    QWidget* widget_;
    std::function<void()> flush_;
    QPointer<QWindow> watched_; // the window's own, once it has one
    QElapsedTimer time_;
    QTimer due_;
    qint64 lastFlush_ = 0;
    TRepaintClock compositor_;
    bool awaitingRepaint_ = false;
};
