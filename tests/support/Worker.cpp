/*
 * Runs the test worker, or another program chosen by `prepare`, as a real process and talks to it
 * in lines. A command is written as one tab-separated line, and readUntil collects the answer
 * lines up to a marker line ("ready" or "end"), giving up when the process ends or the time runs
 * out. finish, end and kill bring it down, and the destructor kills a worker that is still
 * running.
 */
#include "support/Worker.h"

#include <QElapsedTimer>

namespace tarnbeck::test {

// Delegates with a `prepare` that changes nothing.
Worker::Worker(const QStringList& arguments) : Worker(arguments, [](QProcess&) {}) {}

Worker::Worker(const QStringList& arguments, const std::function<void(QProcess&)>& prepare)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProgram(QStringLiteral(TARNBECK_TEST_WORKER));
    m_process->setArguments(arguments);
    // Runs before start(), so `prepare` may replace the program, the environment or the user.
    prepare(*m_process);
    m_process->start();
}

Worker::~Worker()
{
    // Killed, so a holding or stalled worker does not outlive the test.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool Worker::waitReady(int timeoutMs)
{
    return readUntil("ready", nullptr, timeoutMs);
}

std::optional<QStringList> Worker::ask(const QStringList& command, int timeoutMs)
{
    // Fields are joined by tabs and a newline ends the command.
    m_process->write(command.join(QLatin1Char('\t')).toUtf8() + '\n');
    QStringList lines;
    if (!readUntil("end", &lines, timeoutMs)) {
        return std::nullopt;
    }
    return lines;
}

bool Worker::readUntil(const QByteArray& last, QStringList* lines, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (m_process->canReadLine()) {
            // chopped(1) drops the trailing newline before the comparison.
            const QByteArray line = m_process->readLine().chopped(1);
            if (line == last) {
                return true;
            }
            if (lines) {
                lines->append(QString::fromUtf8(line));
            }
            continue;
        }
        // Checked only when no full line is buffered, so lines written before the exit are still
        // read.
        if (m_process->state() == QProcess::NotRunning) {
            return false;
        }
        // Waits at most 100 ms, so the timer is checked again soon.
        m_process->waitForReadyRead(100);
    }
    return false;
}

int Worker::finish(int timeoutMs)
{
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs)) {
        return -1;
    }
    // A crash gives -1, like a timeout.
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

void Worker::kill()
{
    m_process->kill();
    m_process->waitForFinished(5000);
}

int Worker::end()
{
    // Closing its input is what tells a holding worker to close its tables and end.
    m_process->closeWriteChannel();
    return finish();
}

QString Worker::output()
{
    return QString::fromLocal8Bit(m_process->readAllStandardOutput());
}

QString Worker::errors()
{
    return QString::fromLocal8Bit(m_process->readAllStandardError());
}

} // namespace tarnbeck::test
