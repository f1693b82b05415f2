#pragma once

#include "application.h"

#include <QTest>

// Like QTEST_MAIN, but with the program's own application object, so that tests see the
// same event delivery and error handling as the program.
#define PAINT_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char** argv) {                                                              \
        TApplication app(argc, argv);                                                              \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
