#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnbeck {

class PgConnection;

// What the office's server and its connection string say about a failover: which of the hosts the
// string names answered, whether it is the primary, the standbys that copy from it and whether
// each commit waits for them. Read with the rights of the person who asks: PostgreSQL shows a
// standby's state and whether it is synchronous only to superusers and to members of
// pg_read_all_stats; to anybody else a standby is one connection and nothing more.
struct ServerReplication
{
    struct Standby
    {
        QString name;      // its application_name (the standby's cluster_name by default)
        QString state;     // "streaming", "catchup", ...; empty when hidden from this role
        QString syncState; // "sync", "quorum", "potential" or "async"; empty when hidden
    };

    QStringList namedHosts;      // the hosts of the connection string, in its order
    bool followsPrimary = false; // the string asks for a server that takes changes
    QString host;                // the host this connection reached
    bool inRecovery = false;     // that host is a standby itself
    QList<Standby> standbys;
    QString synchronousCommit;       // this session's synchronous_commit
    QString synchronousStandbyNames; // the standbys whose copy a commit waits for

    // Two statements on `server`; throws the server's failure.
    static ServerReplication read(PgConnection& server);
    // Whether this role sees how the standbys stand (their state and synchronous state).
    bool seesStandbyDetails() const;
};

} // namespace tarnbeck
