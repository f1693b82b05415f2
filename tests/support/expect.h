#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTest>

// The name of a failure's screenshot: the test binary, the function and the row.
inline QString FailureShotName() {
    return QString("%1-%2-%3")
        .arg(QCoreApplication::applicationName(), QTest::currentTestFunction(),
             QTest::currentDataTag());
}

// A check of what the window shows (window: a ProgramWindow): on failure, a shot of the
// window is saved and named in the message, and the test function ends there, as QVERIFY2
// ends it (from a lambda, only the lambda ends: check QTest::currentTestFailed() after it).
#define EXPECT_SHOWN(window, condition, what)                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            const QString shot_ = (window).SaveShot(FailureShotName());                            \
            QFAIL(qPrintable(QString("%1 (screenshot: %2)").arg(QString(what), shot_)));           \
        }                                                                                          \
    } while (false)

// The same for one pixel of the window (in its client coordinates), waited for.
#define EXPECT_PIXEL(window, at, colour, what)                                                     \
    EXPECT_SHOWN(window, (window).WaitFor([&](const QImage& i) { return i.pixel(at) == colour; }), \
                 what)
