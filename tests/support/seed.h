#pragma once

#include <QRandomGenerator>
#include <QtGlobal>

// The seed of a randomised test: fixed unless the variable names one, so that two runs of
// the same commit test the same thing and a failure can be told from a flake; "random" takes
// a fresh one, for longer runs by hand (scripts/soak).
inline quint64 SeedFromEnvironment(const char* variable, quint64 fixed) {
    const QByteArray value = qgetenv(variable);
    if (value.isEmpty()) return fixed;
    if (value == "random") return QRandomGenerator::system()->bounded(1000000u);
    return value.toULongLong();
}
