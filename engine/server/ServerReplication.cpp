/*
 * Fills a ServerReplication from two sources. libpq parses the connection string without
 * connecting, which gives the hosts it names and whether it asks for a primary. Two statements on
 * the live connection give the reached host's recovery state, its commit settings and the standbys
 * that copy from it.
 */
#include "engine/server/ServerReplication.h"

#include "engine/server/PgConnection.h"

#include <libpq-fe.h>

namespace tarnbeck {

namespace {

// The values of the string's `keyword`, which lists one per host ("a,b"); none when it names none.
QStringList listed(const QString& conninfo, const char* keyword)
{
    // PQconninfoParse gives no options for a string it cannot parse; the loop then sees none and
    // the list comes back empty. Its error text is freed either way.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    QStringList values;
    for (PQconninfoOption* option = options; option != nullptr && option->keyword != nullptr; ++option) {
        if (qstrcmp(option->keyword, keyword) == 0 && option->val != nullptr) {
            // "host=db1,,db2" gives ["db1", "db2"]: empty entries are dropped.
            values = QString::fromUtf8(option->val).split(QLatin1Char(','), Qt::SkipEmptyParts);
        }
    }
    PQconninfoFree(options);
    return values;
}

} // namespace

ServerReplication ServerReplication::read(PgConnection& server)
{
    const QString what = QStringLiteral("the server's standbys");
    ServerReplication replication;
    replication.namedHosts = listed(server.conninfo(), "host");
    if (replication.namedHosts.isEmpty()) {
        // hostaddr is consulted only when the string names no host.
        replication.namedHosts = listed(server.conninfo(), "hostaddr");
    }
    const QStringList target = listed(server.conninfo(), "target_session_attrs");
    // libpq takes both "read-write" and "primary" as asking for a server that accepts changes.
    replication.followsPrimary =
        target.contains(QLatin1String("read-write")) || target.contains(QLatin1String("primary"));
    replication.host = server.host();
    const PgResult settings = server.run("SELECT pg_is_in_recovery(), current_setting('synchronous_commit'), "
                                         "current_setting('synchronous_standby_names')",
                                         {}, what);
    // The boolean comes back as the text "t" or "f".
    replication.inRecovery = settings.bytes(0, 0) == "t";
    replication.synchronousCommit = settings.value(0, 1).toString();
    replication.synchronousStandbyNames = settings.value(0, 2).toString();
    const PgResult standbys = server.run(
        "SELECT coalesce(application_name, ''), state, sync_state FROM pg_stat_replication ORDER BY 1", {}, what);
    for (int row = 0; row < standbys.rows(); ++row) {
        replication.standbys.append(
            {standbys.value(row, 0).toString(), standbys.value(row, 1).toString(), standbys.value(row, 2).toString()});
    }
    return replication;
}

bool ServerReplication::seesStandbyDetails() const
{
    for (const Standby& standby : standbys) {
        // One standby with an empty state is enough to show that details are hidden; with no
        // standbys at all nothing is hidden, so the answer is true.
        if (standby.state.isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace tarnbeck
