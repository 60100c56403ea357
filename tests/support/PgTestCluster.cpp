/*
 * Helpers for tests that need a PostgreSQL test cluster reached over a Unix socket folder on port
 * 5439 as user tarnbeck. Connection strings are built from a cluster folder, taken from
 * TARNBECK_PG_CLUSTER or the built-in default. Statements run either as the string's own user,
 * which throws on refusal, or as another role, which reports an outcome instead. TestRole and
 * createDatabase make throwaway names; admin statements go to the "postgres" database. OwnCluster
 * drives a private cluster in a temporary folder through scripts/pg-cluster. Each call opens its
 * own connection and finishes it before returning.
 */
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <libpq-fe.h>
#include <stdexcept>

namespace tarnbeck::test::PgTestCluster {

namespace {

QString clusterDir()
{
    // When the variable is set but empty, the result is empty and available() reports false.
    return qEnvironmentVariable("TARNBECK_PG_CLUSTER", QStringLiteral(TARNBECK_PG_CLUSTER_DIR));
}

QString conninfoIn(const QString& dir, const QString& database)
{
    // A host that is a folder makes libpq use the socket file in it. For example, folder "/tmp/c"
    // and database "postgres" give "host=/tmp/c/socket port=5439 user=tarnbeck dbname=postgres".
    return QStringLiteral("host=%1/socket port=5439 user=tarnbeck dbname=%2").arg(dir, database);
}

QString conninfoFor(const QString& database)
{
    return conninfoIn(clusterDir(), database);
}

// Only PGRES_COMMAND_OK counts as success, so a statement that returns rows is reported as refused
// here. The error text is copied before PQfinish frees the connection that owns it.
void runIn(const QString& conninfo, const QString& sql)
{
    PGconn* connection = PQconnectdb(conninfo.toUtf8().constData());
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString error = QString::fromUtf8(PQerrorMessage(connection));
    PQclear(result);
    PQfinish(connection);
    if (!ok) {
        throw std::runtime_error(("the test cluster refused \"" + sql + "\": " + error).toStdString());
    }
}

void runAdmin(const QString& sql)
{
    runIn(adminConninfo(), sql);
}

} // namespace

QString databaseOf(const QString& conninfo)
{
    // Takes what follows "dbname=" up to the next space. For example, "host=/c/socket port=5439
    // user=tarnbeck dbname=office_ab12" gives "office_ab12". A string without "dbname=" gives an
    // empty name.
    return conninfo.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
}

void runAsOwner(const QString& conninfo, const QString& sql)
{
    runIn(conninfo, sql);
}

QString asUser(const QString& conninfo, const QString& role)
{
    // Splits on plain spaces, so values must not contain spaces. For example, "host=/c/socket
    // port=5439 user=tarnbeck dbname=d" with role "clerk" becomes "host=/c/socket port=5439
    // dbname=d user=clerk". An empty role leaves no user= at all.
    QStringList words = conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    words.removeIf([](const QString& word) { return word.startsWith(QLatin1String("user=")); });
    if (!role.isEmpty()) {
        words << QStringLiteral("user=") + role;
    }
    return words.join(QLatin1Char(' '));
}

// Never throws. A failed connection shows as connected being false, plus the connection's error
// text. Only the first column of each row is collected, and only when the statement succeeded. A
// command tag without a count gives an empty string, which toInt turns into 0.
SqlOutcome runAs(const QString& conninfo, const QString& role, const QString& sql)
{
    SqlOutcome outcome;
    PGconn* connection = PQconnectdb(asUser(conninfo, role).toUtf8().constData());
    outcome.connected = PQstatus(connection) == CONNECTION_OK;
    if (outcome.connected) {
        PGresult* result = PQexec(connection, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        outcome.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        outcome.changed = QByteArray(PQcmdTuples(result)).toInt();
        for (int row = 0; outcome.ok && row < PQntuples(result); ++row) {
            outcome.values << QString::fromUtf8(PQgetvalue(result, row, 0));
        }
        PQclear(result);
    }
    // Read from the connection even on success, so callers can check it after both outcomes.
    outcome.error = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    PQfinish(connection);
    return outcome;
}

TestRole::TestRole(const QString& purpose)
    : m_name(purpose + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128).left(8))
{
    // The name is the purpose, '_' and the first 8 hex digits of a fresh UUID. It goes into the
    // SQL unquoted, so the purpose must be a plain lowercase identifier.
    runAdmin(QStringLiteral("CREATE ROLE %1 LOGIN").arg(m_name));
}

TestRole::~TestRole()
{
    // Failures are swallowed so the destructor never throws.
    try {
        runAdmin(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(m_name));
    } catch (const std::exception&) {
        // still named in a database that is not dropped yet: it goes with the cluster at the end of the run
    }
}

// Needs PGRES_TUPLES_OK, so a plain command throws. Returns row 0, column 0, or an empty string
// when the query gives no rows.
QString valueAsOwner(const QString& conninfo, const QString& sql)
{
    PGconn* connection = PQconnectdb(conninfo.toUtf8().constData());
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    const QString value = ok && PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
    const QString error = QString::fromUtf8(PQerrorMessage(connection));
    PQclear(result);
    PQfinish(connection);
    if (!ok) {
        throw std::runtime_error(("the test cluster refused \"" + sql + "\": " + error).toStdString());
    }
    return value;
}

bool available()
{
    // Both checks are needed: the folder must be named and its "ready" file must exist.
    return !clusterDir().isEmpty() && QFileInfo::exists(clusterDir() + QStringLiteral("/ready"));
}

QString adminConninfo()
{
    return conninfoFor(QStringLiteral("postgres"));
}

QString createDatabase()
{
    // "office_" plus 16 lowercase hex digits. Because the name is unquoted, PostgreSQL folds it to
    // lowercase, so the returned connection string names the same database.
    const QString name = QStringLiteral("office_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    runAdmin(QStringLiteral("CREATE DATABASE %1").arg(name));
    return conninfoFor(name);
}

void cutConnections(const QString& conninfo)
{
    // The database name is sent as parameter $1, so it needs no quoting. This session's own pid is
    // left out of both queries.
    PGconn* connection = PQconnectdb(adminConninfo().toUtf8().constData());
    const QByteArray name = databaseOf(conninfo).toUtf8();
    const char* values[] = {name.constData()};
    PGresult* result = PQexecParams(connection,
                                    "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 AND pid "
                                    "<> pg_backend_pid()",
                                    1, nullptr, values, nullptr, nullptr, 0);
    // Requires at least one row, that is, at least one other session to terminate. Otherwise the
    // function throws after closing the connection.
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0;
    PQclear(result);
    // Termination is only asked for: the sessions end, and say so to their clients, a moment later.
    // Waits for that, so the cut is done when this returns, as a server's restart would be.
    for (int attempt = 0; ok && attempt < 500; ++attempt) {
        result = PQexecParams(connection,
                              "SELECT count(*) FROM pg_stat_activity WHERE datname = $1 AND pid <> pg_backend_pid()", 1,
                              nullptr, values, nullptr, nullptr, 0);
        const bool gone = PQresultStatus(result) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(result, 0, 0)) == "0";
        PQclear(result);
        if (gone) {
            break;
        }
        QThread::msleep(10);
    }
    PQfinish(connection);
    if (!ok) {
        throw std::runtime_error("no connection to the test database was there to cut");
    }
}

void dropDatabase(const QString& conninfo)
{
    const QString name = databaseOf(conninfo);
    try {
        // IF EXISTS makes a second drop of the same database harmless. WITH (FORCE) ends any
        // sessions still open on it.
        runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const std::exception&) {
        // a database left behind goes with the cluster at the end of the run
    }
}

// The XXXXXX in the folder template is replaced to make a unique folder. The script's result is
// not checked, so callers test started().
OwnCluster::OwnCluster() : m_dir(QDir::tempPath() + QStringLiteral("/tarnbeck-own-cluster-XXXXXX"))
{
    run(QStringLiteral("start"));
}

OwnCluster::~OwnCluster()
{
    run(QStringLiteral("stop"));
}

bool OwnCluster::started() const
{
    // The only sign that start worked is the "ready" file inside the cluster folder.
    return QFileInfo::exists(m_dir.path() + QStringLiteral("/ready"));
}

QString OwnCluster::conninfo(const QString& database) const
{
    return conninfoIn(m_dir.path(), database);
}

void OwnCluster::halt() const
{
    // halt stops the server and leaves the folder in place, so resume() can start the same cluster
    // again.
    run(QStringLiteral("halt"));
}

void OwnCluster::resume() const
{
    run(QStringLiteral("start"));
}

QString OwnCluster::makeSampleOffice(const QString& folder) const
{
    // Runs boardsetup in the folder with no input. Success is exit code 0; a timeout or crash
    // gives -1 through finishProgram.
    const ProgramOutcome made =
        test::runIn(folder, QStringLiteral(TARNBECK_BOARDSETUP), {"--server", conninfo(), "--sample", folder});
    // Empty on success; otherwise the message carries boardsetup's standard error.
    return made.exitCode == 0 ? QString() : QStringLiteral("boardsetup failed: ") + made.err;
}

void OwnCluster::asksPasswordOf(const QString& role) const
{
    // The new line is put first because pg_hba.conf uses its first matching line, so it overrides
    // the existing rules for that role. The change stays for the life of the cluster.
    QFile rules(m_dir.path() + QStringLiteral("/data/pg_hba.conf"));
    if (!rules.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the cluster's pg_hba.conf cannot be read");
    }
    const QByteArray before = rules.readAll();
    rules.close();
    if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        rules.write("local all " + role.toUtf8() + " scram-sha-256\n" + before) < 0) {
        throw std::runtime_error("the cluster's pg_hba.conf cannot be written");
    }
    rules.close();
    // The reload result is not checked, because the polling loop below is what confirms the
    // change.
    PGconn* connection = PQconnectdb(conninfo().toUtf8().constData());
    PGresult* result = PQexec(connection, "SELECT pg_reload_conf()");
    PQclear(result);
    PQfinish(connection);
    // The server reads its rules again a moment later.
    const QByteArray asRole = (conninfo() + QStringLiteral(" user=") + role).toUtf8();
    // Probes up to 100 times at 100 ms, about 10 s, until a connection as the role is refused for
    // lack of a password.
    for (int attempt = 0; attempt < 100; ++attempt) {
        PGconn* probe = PQconnectdb(asRole.constData());
        const bool asks = PQconnectionNeedsPassword(probe) != 0;
        PQfinish(probe);
        if (asks) {
            return;
        }
        QThread::msleep(100);
    }
    throw std::runtime_error("the cluster did not come to ask for the password");
}

void OwnCluster::run(const QString& command) const
{
    // QProcess::execute blocks until the script ends. Its exit code is discarded.
    QProcess::execute(QStringLiteral(TARNBECK_SOURCE_DIR "/scripts/pg-cluster"), {command, m_dir.path()});
}

} // namespace tarnbeck::test::PgTestCluster
