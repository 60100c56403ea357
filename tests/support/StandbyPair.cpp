/*
 * Runs a primary cluster and a synchronous standby in subfolders of a temporary folder through
 * scripts/pg-cluster. The constructor starts the primary naming the standby, starts the standby
 * from it, and waits until the primary's pg_stat_replication shows it streaming. conninfo() lists
 * both hosts with target_session_attrs=read-write, so libpq settles on whichever one accepts
 * writes. crashPrimary and promoteStandby then stage a failover. Each Cluster stops its own server
 * when it goes.
 */
#include "support/StandbyPair.h"

#include "support/OfficeHome.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <stdexcept>

namespace tarnbeck::test {

namespace {

void pgCluster(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral(TARNBECK_SOURCE_DIR "/scripts/pg-cluster"), arguments);
}

QString conninfoOf(const QString& hosts, const QString& database)
{
    return QStringLiteral("host=%1 port=5439 user=tarnbeck dbname=%2").arg(hosts, database);
}

} // namespace

StandbyPair::StandbyPair()
    : m_primary(m_dir.filePath(QStringLiteral("primary"))), m_standby(m_dir.filePath(QStringLiteral("standby")))
{
    // The server runs as another account when the tests run as root: it must reach its folders.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther);
    pgCluster(
        {QStringLiteral("start"), m_primary.dir(), QStringLiteral("--sync-standby"), QString::fromLatin1(StandbyName)});
    // Leaves m_started false when the primary never became ready.
    if (!m_primary.ready()) {
        return; // no PostgreSQL
    }
    pgCluster({QStringLiteral("standby"), m_standby.dir(), m_primary.dir(), QString::fromLatin1(StandbyName)});
    // Polls up to 300 times at 100 ms, about 30 s.
    for (int attempt = 0; attempt < 300 && !m_started; ++attempt) {
        m_started = standbyStreams();
        if (!m_started) {
            QThread::msleep(100);
        }
    }
    if (!m_started) {
        throw std::runtime_error("the standby did not come to stream from the primary");
    }
}

StandbyPair::Cluster::~Cluster()
{
    pgCluster({QStringLiteral("stop"), m_dir});
}

bool StandbyPair::Cluster::ready() const
{
    return QFileInfo::exists(m_dir + QStringLiteral("/ready"));
}

QString StandbyPair::conninfo(const QString& database) const
{
    // libpq tries the listed hosts in order and keeps the first read-write session, so after a
    // promotion the standby is used.
    return conninfoOf(primaryHost() + QLatin1Char(',') + standbyHost(), database) +
           QStringLiteral(" target_session_attrs=read-write");
}

QString StandbyPair::primaryConninfo(const QString& database) const
{
    return conninfoOf(primaryHost(), database);
}

QString StandbyPair::standbyConninfo(const QString& database) const
{
    return conninfoOf(standbyHost(), database);
}

void StandbyPair::crashPrimary() const
{
    pgCluster({QStringLiteral("crash"), m_primary.dir()});
}

void StandbyPair::promoteStandby() const
{
    pgCluster({QStringLiteral("promote"), m_standby.dir()});
}

bool StandbyPair::standbyStreams() const
{
    try {
        // Exactly one streaming row with the standby's name counts as streaming.
        return PgTestCluster::valueAsOwner(primaryConninfo(),
                                           QStringLiteral("SELECT count(*) FROM pg_stat_replication WHERE "
                                                          "application_name = '%1' AND state = 'streaming'")
                                               .arg(QString::fromLatin1(StandbyName))) == QLatin1String("1");
    } catch (const std::runtime_error&) {
        // A refused or failed query, for example while the primary is still starting, counts as
        // not streaming yet.
        return false;
    }
}

} // namespace tarnbeck::test
