#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace tarnbeck::test {

// Where a test office keeps its tables: files in its folder, or a database of the throwaway
// PostgreSQL cluster that CTest starts for the run in the build folder (scripts/pg-cluster; the
// variable TARNBECK_PG_CLUSTER names another).
enum class OfficeHome
{
    Folder,
    Server
};

namespace PgTestCluster {
// Whether the run's cluster is up; without it the server cases skip.
bool available();
// A new empty database in the cluster, and the connection string that reaches it.
QString createDatabase();
void dropDatabase(const QString& conninfo);
// The database that a connection string of the cluster names.
QString databaseOf(const QString& conninfo);
// Ends every server process connected to that database, as a network drop or a restart would.
void cutConnections(const QString& conninfo);
// The connection string of the cluster's administrative database.
QString adminConninfo();
// Runs statements as the cluster's superuser in the database that `conninfo` names.
void runAsOwner(const QString& conninfo, const QString& sql);
// The database that `conninfo` (one of the cluster's) names.
QString databaseOf(const QString& conninfo);
// `conninfo` (one of the cluster's) with another user, or none (then PGUSER or the account's).
QString asUser(const QString& conninfo, const QString& role);
// What one statement did, run as `role` in the database that `conninfo` names: whether the
// connection was made and the statement done, the rows it changed, the values of the first
// column, and the server's message.
struct SqlOutcome
{
    bool connected = false;
    bool ok = false;
    int changed = 0;
    QStringList values;
    QString error;
};
SqlOutcome runAs(const QString& conninfo, const QString& role, const QString& sql);
// A role of the cluster for one test, dropped (with what it owns and its rights) at the end.
class TestRole
{
public:
    // A role that may log on, named after `purpose` with a suffix of its own.
    explicit TestRole(const QString& purpose);
    ~TestRole();
    TestRole(const TestRole&) = delete;
    TestRole& operator=(const TestRole&) = delete;
    const QString& name() const { return m_name; }

private:
    QString m_name;
};
// The first column of the first row that `sql` answers, run as the cluster's superuser in the
// database that `conninfo` names; empty when it answers no row.
QString valueAsOwner(const QString& conninfo, const QString& sql);

// A cluster of one test's own, which the test may stop and start again as a server's restart
// does; removed at the end. Without PostgreSQL it does not start.
class OwnCluster
{
public:
    OwnCluster();
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    bool started() const;
    QString conninfo(const QString& database = QStringLiteral("postgres")) const;
    // Stops the server (a fast shutdown: every connection ends), keeping its data.
    void halt() const;
    // Starts it again on the same data.
    void resume() const;
    // From now on the role `role` logs on with its password only (scram-sha-256), as over a network.
    void asksPasswordOf(const QString& role) const;
    // Makes the sample office of `folder` in this cluster's database, as `boardsetup --server
    // --sample` does; an empty text, or what boardsetup said when it failed.
    QString makeSampleOffice(const QString& folder) const;

private:
    void run(const QString& command) const;

    QTemporaryDir m_dir;
};
} // namespace PgTestCluster

// The home of the offices a test makes without naming one: a folder, or the server when the run sets
// TARNBECK_TEST_OFFICE_HOME=server (CTest runs the program suites a second time that way). Such a
// run skips every test when it has no cluster.
OfficeHome runHome();

inline const auto bothHomes = ::testing::Values(OfficeHome::Folder, OfficeHome::Server);
inline std::string homeName(const ::testing::TestParamInfo<OfficeHome>& info)
{
    return info.param == OfficeHome::Folder ? "Folder" : "Server";
}

} // namespace tarnbeck::test
