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
