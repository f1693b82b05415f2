#pragma once

#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Polls until the condition holds (true) or the time runs out (false), for the tests that
// wait on other processes: an X server, a window manager, the program. The condition is
// tried once more at the end, so that a slow machine's last poll still counts.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000,
                      int pollMs = 20) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        if (condition()) return true;
        QThread::msleep(pollMs);
    }
    return condition();
}

// A fixed time on purpose, for the checks that something does not happen where nothing the
// test can wait for says that it would have happened by now: a shot taken after it shows
// what a change that came late would have shown. Where the program can be asked whether it
// has handled all it was sent (ProgramWindow::CaughtUp), that is asked instead.
inline void SleepToProveNothingHappens(int ms) {
    QThread::msleep(ms);
}
