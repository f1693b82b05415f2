#include "widgets/framepacer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
constexpr qint64 kMs = 1'000'000;
// Held changes go this long before the repaint is due by the callbacks' clock, at most 3/4 of
// the interval (so that some are held at any rate). Compositors take commits in well before
// they send the callbacks for that repaint: weston a fraction of a millisecond, KWin about
// one, mutter 5 - 9 ms (after its paint and swap); 2 ms made every change on mutter, and on
// KWin one in ten, show a repaint late. With 12 ms, each shows at the repaint that a commit
// per motion reaches, on all three.
constexpr qint64 kAhead = 12 * kMs;
// In those last milliseconds, at most one commit in this long; a change within it goes once
// the events waiting have been handled.
constexpr qint64 kLateGap = 2 * kMs;
// Repaint intervals the pacer believes: 4 ms (240 Hz) to 50 ms (20 Hz).
constexpr qint64 kShortest = 4 * kMs;
constexpr qint64 kLongest = 50 * kMs;
} // namespace

qint64 TRepaintClock::Interval() const {
    std::array<qint64, kGaps> sorted = gaps_;
    std::sort(sorted.begin(), sorted.end());
    const auto first = std::upper_bound(sorted.begin(), sorted.end(), qint64(0));
    if (first == sorted.end()) return 0;
    const auto last = std::upper_bound(first, sorted.end(), *first * 3 / 2);
    return *(first + (last - first - 1) / 2);
}

qint64 TRepaintClock::NextRepaint(qint64 now) const {
    const qint64 interval = Interval();
    const qint64 last = repaints_[(nextRepaint_ + kRepaints - 1) % kRepaints];
    if (interval == 0 || last == 0 || now - last >= interval) return 0;
    qint64 next = last + interval;
    for (qint64 at : repaints_) {
        if (at == 0 || last - at > kLongest * 2) continue;
        const qint64 frames = (last - at + interval / 2) / interval;
        next = std::min(next, at + (frames + 1) * interval);
    }
    return next;
}

void TRepaintClock::Repainted(qint64 at) {
    const qint64 last = repaints_[(nextRepaint_ + kRepaints - 1) % kRepaints];
    const qint64 gap = last != 0 ? at - last : 0;
    gaps_[nextGap_] = gap >= kShortest && gap <= kLongest ? gap : 0;
    nextGap_ = (nextGap_ + 1) % kGaps;
    repaints_[nextRepaint_] = at;
    nextRepaint_ = (nextRepaint_ + 1) % kRepaints;
}

TFramePacer::TFramePacer(QWidget* widget, std::function<void()> flush)
    : QObject(widget), widget_(widget), flush_(std::move(flush)) {
    time_.start();
    due_.setSingleShot(true);
    due_.setTimerType(Qt::PreciseTimer);
    connect(&due_, &QTimer::timeout, this, &TFramePacer::Flush);
}

bool TFramePacer::Wanted() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TFramePacer::Changed() {
    const qint64 now = Now();
    const qint64 next = compositor_.NextRepaint(now);
    const qint64 deadline =
        next > 0 ? next - std::min(kAhead, compositor_.Interval() * 3 / 4) : now;
    if (now < deadline) {
        if (!due_.isActive()) due_.start(int((deadline - now + kMs / 2) / kMs));
    } else if (lastFlush_ == 0 || now - lastFlush_ >= kLateGap) {
        Flush();
    } else if (!due_.isActive()) {
        due_.start(0); // once the events waiting have been handled
    }
}

void TFramePacer::Flush() {
    due_.stop();
    lastFlush_ = Now();
    flush_();
    Watch();
    // The commit asked the compositor for a frame callback; this has Qt turn it into an
    // update request when it comes.
    if (watched_) {
        awaitingRepaint_ = true;
        watched_->requestUpdate();
    }
}

void TFramePacer::Watch() {
    QWindow* handle = widget_->window()->windowHandle();
    if (!handle || handle == watched_) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = handle;
    handle->installEventFilter(this);
}

bool TFramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::UpdateRequest && awaitingRepaint_) {
        awaitingRepaint_ = false;
        compositor_.Repainted(Now());
    }
    return false;
}
