#pragma once

#include <QProcess>
#include <QString>

namespace tarnbeck::test {

// How a program of the suite ended, and what it wrote.
struct ProgramOutcome
{
    int exitCode;
    QString out;
    QString err;
};

// Waits for a started program to end; an exit code of -1 when it did not end normally in time.
inline ProgramOutcome finishProgram(QProcess& process, int timeoutMs = 60000)
{
    const bool ended = process.waitForFinished(timeoutMs);
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace tarnbeck::test
