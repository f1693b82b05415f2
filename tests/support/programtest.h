#pragma once

#include "support/xsession.h"

#include <QObject>
#include <QTest>
#include <memory>

// What the X tests of one program window share: an Xvfb for the whole test binary, and the
// program started afresh on it for every test function (QtTest finds these slots in the
// base class as it finds its own).
class ProgramTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<VirtualScreen> screen;
    std::unique_ptr<ProgramWindow> paint;

private slots:
    void initTestCase() {
        screen = std::make_unique<VirtualScreen>();
        QVERIFY2(screen->ok(), "Xvfb did not start (is the xvfb package installed?)");
    }
    void init() {
        paint = std::make_unique<ProgramWindow>(*screen, PAINT_EXECUTABLE);
        QVERIFY2(paint->ok(), qPrintable(paint->error()));
    }
    void cleanup() { paint.reset(); }
    void cleanupTestCase() { screen.reset(); }
};
