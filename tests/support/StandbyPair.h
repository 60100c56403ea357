#pragma once

#include <QString>
#include <QTemporaryDir>
#include <utility>

namespace tarnbeck::test {

// A primary and a streaming standby of it, two throwaway clusters of one test's own (scripts/pg-cluster)
// reached through sockets in the test's temporary folder. Every commit on the primary waits until the
// standby has it (synchronous_standby_names names the standby). Both are stopped and removed at the
// end, also when the test fails. Without PostgreSQL they do not start.
class StandbyPair
{
public:
    static constexpr const char* StandbyName = "standby";

    StandbyPair();
    StandbyPair(const StandbyPair&) = delete;
    StandbyPair& operator=(const StandbyPair&) = delete;

    // Whether both run and the standby streams from the primary.
    bool started() const { return m_started; }
    // The string an office names them with: both hosts, the primary first, asking for the one that
    // takes changes.
    QString conninfo(const QString& database = QStringLiteral("postgres")) const;
    QString primaryConninfo(const QString& database = QStringLiteral("postgres")) const;
    QString standbyConninfo(const QString& database = QStringLiteral("postgres")) const;
    // The folders of the two sockets, as libpq names the host it reached.
    QString primaryHost() const { return m_primary.socket(); }
    QString standbyHost() const { return m_standby.socket(); }

    // The primary's machine lost: pg_ctl stop -m immediate, every connection cut without a word.
    void crashPrimary() const;
    // The standby made the primary (pg_ctl promote, waiting until it takes changes).
    void promoteStandby() const;

private:
    // One cluster's folder, its server stopped and the folder removed when it goes.
    class Cluster
    {
    public:
        explicit Cluster(QString dir) : m_dir(std::move(dir)) {}
        ~Cluster();
        Cluster(const Cluster&) = delete;
        Cluster& operator=(const Cluster&) = delete;
        const QString& dir() const { return m_dir; }
        QString socket() const { return m_dir + QStringLiteral("/socket"); }
        bool ready() const;

    private:
        QString m_dir;
    };

    bool standbyStreams() const;

    QTemporaryDir m_dir;
    Cluster m_primary;
    Cluster m_standby;
    bool m_started = false;
};

} // namespace tarnbeck::test
