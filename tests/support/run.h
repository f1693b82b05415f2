#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A program run to its end: its exit status (-2: still running at the timeout, and killed),
// whether it crashed, and what it wrote.
struct Run {
    int status = -1;
    bool crashed = false;
    QString out, err;
};

// This process's environment with these changes, applied in order ("NAME=value" sets,
// "NAME" unsets).
inline QProcessEnvironment ChangedEnvironment(const QStringList& environment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& change : environment) {
        const qsizetype equals = change.indexOf('=');
        if (equals < 0)
            env.remove(change);
        else
            env.insert(change.left(equals), change.mid(equals + 1));
    }
    return env;
}

// Runs a program with these arguments and changes to this process's environment.
inline Run RunProgram(const QString& program, const QStringList& arguments,
                      const QStringList& environment, int timeoutMs = 10000) {
    QProcess process;
    process.setProcessEnvironment(ChangedEnvironment(environment));
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.status = -2;
    } else {
        run.crashed = process.exitStatus() == QProcess::CrashExit;
        run.status = process.exitCode();
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
