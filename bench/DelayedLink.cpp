/*
 * Starts scripts/delayed-link and reads its first stdout line to learn whether the delayed cluster
 * is ready, skipped or failed. The script's stdin stays open while this object lives, and closing
 * it in the destructor makes the script take everything down.
 */
#include "DelayedLink.h"

#include <QDir>

namespace tarnbeck::bench {

namespace {
// Making the link and initdb take a few seconds; a script silent for this long has hung.
constexpr int SetUpMilliseconds = 120000;
} // namespace

DelayedLink::DelayedLink(const QString& folder, int delayMilliseconds) : m_folder(folder)
{
    QDir().mkpath(folder);
    // The script's stderr goes straight to this program's, which is where the failure message
    // below points.
    m_script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_script.start(QStringLiteral(TARNBECK_SOURCE_DIR "/scripts/delayed-link"),
                   {folder, QString::number(delayMilliseconds), QStringLiteral(TARNBECK_DELAY_WIRE)});
    // This waits until a whole line has arrived, or until the script stays silent for
    // SetUpMilliseconds or ends.
    while (!m_script.canReadLine() && m_script.waitForReadyRead(SetUpMilliseconds)) {
    }
    const QStringList answer = QString::fromUtf8(m_script.readLine()).trimmed().split(QLatin1Char(' '));
    // The expected answer is "ready ADDRESS PORT"; "skip: REASON" keeps the rest of the line as
    // the reason.
    if (answer.size() == 3 && answer.first() == QLatin1String("ready")) {
        m_address = answer.at(1);
        m_port = answer.at(2);
    } else if (answer.first() == QLatin1String("skip:")) {
        m_skipped = true;
        m_whyNot = answer.mid(1).join(QLatin1Char(' '));
    } else {
        m_whyNot = QStringLiteral("scripts/delayed-link could not set the link up (its reason is above)");
    }
}

DelayedLink::~DelayedLink()
{
    m_script.closeWriteChannel();
    m_script.waitForFinished(SetUpMilliseconds);
}

QString DelayedLink::socketConninfo(const QString& database) const
{
    // The host is a directory, so libpq connects through the cluster's Unix socket in
    // folder/cluster/socket.
    return QStringLiteral("host=%1/cluster/socket port=%2 user=tarnbeck dbname=%3").arg(m_folder, m_port, database);
}

} // namespace tarnbeck::bench
