/*
 * Runs a program with round-trip logging turned on and counts its round-trip lines on stderr. The
 * constructor starts the process, and countUntil reads lines until a target line or the end. The
 * lines that are not counted are kept for the error that failed throws; the destructor waits for
 * the process to end.
 */
#include "CountedProcess.h"

#include "LinkOffice.h"

#include <stdexcept>

namespace tarnbeck::bench {

namespace {
constexpr int ProcessMilliseconds = 120000;
const QByteArray roundTripLine = "tarnbeck.server.roundtrip: ";
} // namespace

CountedProcess::CountedProcess(const QString& program, const QStringList& arguments, const LinkOffice& office)
{
    QProcessEnvironment environment = office.environment();
    // Turning on the debug category and using the pattern "category: message" makes every round
    // trip log a line that starts with roundTripLine.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tarnbeck.server.roundtrip.debug=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(office.folder());
    // Only stderr is read; stdout goes to the null device, so it cannot fill a pipe and stall the
    // child.
    m_process.setReadChannel(QProcess::StandardError);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(program, arguments);
    // Closing stdin gives the child end-of-file instead of leaving it waiting for input.
    m_process.closeWriteChannel();
}

CountedProcess::~CountedProcess()
{
    m_process.waitForFinished(ProcessMilliseconds);
}

quint64 CountedProcess::roundTripsToTheEnd()
{
    const quint64 counted = countUntil({});
    // This is checked only after countUntil has read to the end, so a crash or a nonzero exit
    // still throws with the collected log.
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        failed(QStringLiteral("failed"));
    }
    return counted;
}

quint64 CountedProcess::roundTripsUntil(const QString& line)
{
    return countUntil(line);
}

quint64 CountedProcess::countUntil(const QString& line)
{
    quint64 counted = 0;
    for (;;) {
        while (m_process.canReadLine()) {
            const QByteArray logged = m_process.readLine();
            if (logged.startsWith(roundTripLine)) {
                ++counted;
            } else if (!line.isEmpty() && logged.trimmed() == line.toUtf8()) {
                // Lines after the target stay unread and uncounted.
                return counted;
            } else {
                m_log += logged;
            }
        }
        if (m_process.state() == QProcess::NotRunning) {
            // The NotRunning check comes after draining, so lines written just before exit are
            // still counted.
            break;
        }
        // A timeout only fails while the process still runs; when it has just ended, the loop goes
        // round once more to drain and break.
        if (!m_process.waitForReadyRead(ProcessMilliseconds) && m_process.state() != QProcess::NotRunning) {
            failed(QStringLiteral("did not end"));
        }
    }
    if (!line.isEmpty()) {
        failed(QStringLiteral("ended without saying \"%1\"").arg(line));
    }
    return counted;
}

void CountedProcess::failed(const QString& why)
{
    throw std::runtime_error(QStringLiteral("%1 %2 %3:\n%4")
                                 .arg(m_process.program(), m_process.arguments().join(QLatin1Char(' ')), why,
                                      QString::fromUtf8(m_log + m_process.readAll()))
                                 .toStdString());
}

} // namespace tarnbeck::bench
