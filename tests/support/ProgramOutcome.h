#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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

// Runs a program of the suite in `folder` with nothing on its input, as a script runs it.
inline ProgramOutcome runIn(const QString& folder, const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.closeWriteChannel(); // nothing may wait for input
    return finishProgram(process);
}

// Starts a program of the suite unattended (no display; its boxes on standard output, answered
// from standard input) in `folder`.
inline void startUnattended(QProcess& process, const QString& program, const QString& folder,
                            const QStringList& arguments = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TARNBECK_UNATTENDED"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
}

} // namespace tarnbeck::test
