// Nothing a program asks of its database server waits for ever: a server that takes the connection
// and never answers is given up after the connect timeout, one that stops answering a statement is
// given up a few seconds after the statement timeout, and a use of the connection from inside such
// a wait is refused and leaves the connection as it was. Each connection names its program and its
// person to the server's activity view.

#include "engine/server/ServerWait.h"

#include "engine/EngineError.h"
#include "engine/server/PgConnectParams.h"
#include "engine/server/PgConnection.h"
#include "support/SilentServer.h"
#include "support/TempOffice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <csignal>
#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

// Counts the wait's slices and, at one of them, does what a window's painting might set off.
class ScriptedWait final : public ServerWait::Hook
{
public:
    // Registers this object with ServerWait::setHook for as long as it lives, and the destructor
    // sets the hook back to nullptr, so only waits started inside the object's scope are counted
    // and can reach m_duringWait.
    explicit ScriptedWait(std::function<void()> duringWait) : m_duringWait(std::move(duringWait))
    {
        ServerWait::setHook(this);
    }
    ~ScriptedWait() override { ServerWait::setHook(nullptr); }

    void begins() override { ++began; }
    // The post-increment compares the count before this slice with 2, so m_duringWait runs on the
    // third slice only, once per object: slices 0 and 1 pass, and at 2 the count becomes 3 and the
    // callback fires. A null callback is skipped.
    void slice() override
    {
        if (slices++ == 2 && m_duringWait) {
            m_duringWait();
        }
    }
    void ends() override { ++ended; }

    // Public so the tests can assert how the wait went: one begin and one end per wait, and how
    // many slices came between them.
    int began = 0;
    int slices = 0;
    int ended = 0;

private:
    std::function<void()> m_duringWait;
};

// Runs pg_backend_pid and returns row 0, column 0 as text. The number names the server process
// behind the connection, so comparing it before and after a wait tells whether the same session is
// still in use. The third argument is the work named in error messages, as "the roster" shows
// below.
QString backendPid(PgConnection& connection)
{
    return connection.run("SELECT pg_backend_pid()", {}, QStringLiteral("the test")).value(0, 0).toString();
}

// SilentServer accepts the connection and never answers. Only the connect_timeout=2 in the string
// ends the wait, and that number reappears in the message.
TEST(ServerWait, AServerThatTakesTheConnectionAndNeverAnswersIsGivenUp)
{
    const SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    // A null callback makes this hook count begins, slices and ends without interfering.
    const ScriptedWait hook(nullptr);
    QElapsedTimer clock;
    clock.start();
    try {
        // The third argument is the file named in the "cannot be reached" message.
        PgConnection connection(
            QStringLiteral("host=127.0.0.1 port=%1 dbname=office connect_timeout=2").arg(silent.port()),
            QStringLiteral("public"), QStringLiteral("/srv/office/Office.server"));
        ADD_FAILURE() << "a connection to a server that never answers was made";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), EngineError::Kind::ServerUnreachable);
        EXPECT_TRUE(error.message().contains(
            QStringLiteral("The database server named in \"/srv/office/Office.server\" cannot be reached")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("within 2 seconds"))) << error.message().toStdString();
    }
    // 30 s is far above the 2 s timeout, so this check only proves that the wait ends, even on a
    // slow machine.
    EXPECT_LT(clock.elapsed(), 30000) << "it gave up";
    // More than 10 slices during a wait of about 2 s shows control came back repeatedly, not once
    // at the end.
    EXPECT_GT(hook.slices, 10) << "the wait went in slices that a window can paint between";
    EXPECT_EQ(hook.began, 1);
    EXPECT_EQ(hook.ended, 1);
}

TEST(ServerWait, AUseOfTheConnectionFromInsideAWaitIsRefusedAndHarmsNothing)
{
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run";
    }
    const QString conninfo = PgTestCluster::createDatabase();
    PgConnection connection(conninfo);
    const QString pid = backendPid(connection);
    // Holds the last refusal caught, so an empty optional after the wait means no nested use was
    // refused.
    std::optional<EngineError> refused;
    {
        // The callback runs during the third slice of the pg_sleep wait below. Each of the three
        // uses is expected to throw Busy, and a use that is let through is not caught here.
        const ScriptedWait hook([&] {
            for (const auto& use : std::initializer_list<std::function<void()>>{
                     [&] { connection.run("SELECT 1", {}, QStringLiteral("the roster")); },
                     [&] { connection.begin(QStringLiteral("the roster")); },
                     [&] { connection.commit(QStringLiteral("the roster")); }}) {
                try {
                    use();
                } catch (const EngineError& error) {
                    refused = error;
                    EXPECT_EQ(error.kind(), EngineError::Kind::Busy) << error.message().toStdString();
                }
            }
            connection.rollback(); // does nothing to the request under way
        });
        // pg_sleep(1) keeps the request pending long enough for at least three slices. The row
        // must still arrive intact after the refused nested calls.
        const PgResult slept = connection.run("SELECT pg_sleep(1), 'slept'", {}, QStringLiteral("the log"));
        EXPECT_EQ(slept.value(0, 1).toString(), QStringLiteral("slept"));
        EXPECT_GE(hook.slices, 3);
    }
    ASSERT_TRUE(refused) << "the nested use was let through";
    // The refused begin must not have left a transaction open, and the same backend pid shows the
    // connection was not replaced.
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(backendPid(connection), pid) << "the same connection, still in order";
    PgTestCluster::dropDatabase(conninfo);
}

TEST(ServerWait, AStatementTheServerNeverAnswersIsGivenUpAndTheNextConnectsAgain)
{
    // A cluster of the test's own, because the test stops one of its server processes with
    // SIGSTOP.
    const PgTestCluster::OwnCluster cluster;
    if (!cluster.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    // The string's statement timeout stands, and the wait for an answer follows it.
    PgConnection connection(cluster.conninfo() + QStringLiteral(" options='-c statement_timeout=1s'"));
    const QString pid = backendPid(connection);
    ::kill(pid.toInt(), SIGSTOP); // the server process of this connection, of this test's own cluster
    QElapsedTimer clock;
    clock.start();
    // With statement_timeout=1s, the expected message names 6 seconds. The wait for an answer
    // therefore gives up 5 seconds after the statement timeout, and the message names the work
    // passed as "the roster".
    try {
        connection.run("SELECT count(*) FROM pg_class", {}, QStringLiteral("the roster"));
        ADD_FAILURE() << "a statement that was never answered came back";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), EngineError::Kind::ServerUnreachable);
        EXPECT_TRUE(
            error.message().contains(QStringLiteral("did not answer within 6 seconds while working on the roster")))
            << error.message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 30000);
    ::kill(pid.toInt(), SIGCONT);
    // After SIGCONT, a new pid shows that the failed connection was dropped and the next statement
    // reconnected.
    EXPECT_NE(backendPid(connection), pid) << "the next statement came on a new connection";
}

TEST(ServerWait, EachConnectionNamesItsProgramAndPersonUnlessTheStringNamesOne)
{
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run";
    }
    const QString conninfo = PgTestCluster::createDatabase();
    // The default name is expected to take the form "engine_tests (…)".
    const QString named = PgConnectParams::applicationName();
    EXPECT_TRUE(named.startsWith(QStringLiteral("engine_tests ("))) << named.toStdString();
    EXPECT_TRUE(named.endsWith(QLatin1Char(')'))) << named.toStdString();
    // Two sessions on the test database: one gets the default name, and the other's own
    // application_name wins.
    PgConnection plain(conninfo);
    PgConnection custom(conninfo + QStringLiteral(" application_name=frontdesk"));
    // A separate raw libpq connection reads pg_stat_activity, filtered on the test database's
    // name.
    PGconn* admin = PQconnectdb(PgTestCluster::adminConninfo().toUtf8().constData());
    const QByteArray database = PgTestCluster::databaseOf(conninfo).toUtf8();
    const char* values[] = {database.constData()};
    // ORDER BY 1 makes the list order fixed. "engine_tests (…)" sorts before "frontdesk" because
    // 'e' comes before 'f', which is the order the expected list uses.
    PGresult* seen = PQexecParams(admin, "SELECT application_name FROM pg_stat_activity WHERE datname = $1 ORDER BY 1",
                                  1, nullptr, values, nullptr, nullptr, 0);
    QStringList names;
    for (int row = 0; row < PQntuples(seen); ++row) {
        names << QString::fromUtf8(PQgetvalue(seen, row, 0));
    }
    PQclear(seen);
    PQfinish(admin);
    EXPECT_EQ(names, (QStringList{named, QStringLiteral("frontdesk")}));
    PgTestCluster::dropDatabase(conninfo);
}

// The parameters a connection is made with, as libpq takes them.
QMap<QString, QString> effectiveParameters(const QString& conninfo)
{
    const PgConnectParams params(conninfo);
    // Starts a non-blocking connection only to read back the options libpq settled on. The final 1
    // lets libpq expand a connection string given as dbname. The host need not exist, because
    // nothing waits for the connection.
    PGconn* connection = PQconnectStartParams(params.keywords(), params.values(), 1);
    QMap<QString, QString> effective;
    PQconninfoOption* options = PQconninfo(connection);
    for (PQconninfoOption* option = options; option != nullptr && option->keyword != nullptr; ++option) {
        // A null value is stored as an empty string, so unset options still appear in the map.
        effective[QString::fromUtf8(option->keyword)] = QString::fromUtf8(option->val != nullptr ? option->val : "");
    }
    PQconninfoFree(options);
    PQfinish(connection);
    return effective;
}

// Defaults fill connect_timeout, the keepalives and application_name. A value the string names
// wins for that key alone: keepalives_interval stays 10 while keepalives_idle becomes 5. A URI's
// query parameters override the defaults in the same way.
TEST(ServerWait, TheDefaultTimeoutKeepalivesAndNameGiveWayToWhatTheStringSets)
{
    const QString server = QStringLiteral("host=/nonexistent port=5439 dbname=office");
    const QMap<QString, QString> defaults = effectiveParameters(server);
    EXPECT_EQ(defaults.value("connect_timeout"), "10");
    EXPECT_EQ(defaults.value("keepalives"), "1");
    EXPECT_EQ(defaults.value("keepalives_idle"), "30");
    EXPECT_EQ(defaults.value("keepalives_interval"), "10");
    EXPECT_EQ(defaults.value("keepalives_count"), "3");
    EXPECT_EQ(defaults.value("application_name"), PgConnectParams::applicationName());
    EXPECT_EQ(defaults.value("dbname"), "office");

    const QMap<QString, QString> own =
        effectiveParameters(server + QStringLiteral(" connect_timeout=3 keepalives_idle=5 application_name=frontdesk"));
    EXPECT_EQ(own.value("connect_timeout"), "3");
    EXPECT_EQ(own.value("keepalives_idle"), "5");
    EXPECT_EQ(own.value("keepalives_interval"), "10");
    EXPECT_EQ(own.value("application_name"), "frontdesk");

    const QMap<QString, QString> uri =
        effectiveParameters(QStringLiteral("postgresql:///office?host=/nonexistent&connect_timeout=4"));
    EXPECT_EQ(uri.value("connect_timeout"), "4");
    EXPECT_EQ(uri.value("keepalives_idle"), "30");
}

} // namespace
