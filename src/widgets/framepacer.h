#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <array>
#include <functional>

class QWidget;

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
// a couple of milliseconds before the next repaint is due, so that they show at the same
// repaint as with a commit each. Changes in those last milliseconds go at once (at most one
// commit in half a millisecond), and so does every change while the clock is not known:
// after a pause, or when the compositor sends no callbacks (a hidden window). Each commit
// asks for the next callback.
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
    qint64 Now() const { return clock_.nsecsElapsed(); }

    QWidget* widget_;
    std::function<void()> flush_;
    QObject* watched_ = nullptr; // the window's QWindow, once it has one
    QElapsedTimer clock_;
    QTimer due_;

    void Repainted();
    qint64 Interval() const;
    qint64 NextRepaint(qint64 now) const;

    qint64 lastFlush_ = -1;                     // ns on clock_
    static constexpr std::size_t kRepaints = 4; // when the last frame callbacks arrived
    std::array<qint64, kRepaints> repaints_{};
    std::size_t nextRepaint_ = 0;
    bool awaitingRepaint_ = false;
    // The last gaps between callbacks; the repaint interval is the shortest (a longer gap is
    // a repaint without a change of ours between).
    static constexpr std::size_t kGaps = 9;
    std::array<qint64, kGaps> gaps_{};
    std::size_t nextGap_ = 0;
};
