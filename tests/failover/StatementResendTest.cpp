// A statement under way when its connection is cut may have been done (and, after a failover,
// copied to the standby that took over): it is not sent again. A connection that the server ended
// while it was idle is noticed before the next statement, which is then sent once, on a new
// connection. A sequence counts how often the server ran a statement: nextval is kept whatever
// becomes of the statement that called it.

#include "engine/EngineError.h"
#include "engine/server/PgConnection.h"
#include "support/OfficeHome.h"

#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

const QString what = QStringLiteral("the count");

class StatementResend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PgTestCluster::available()) {
            GTEST_SKIP() << "No PostgreSQL cluster for this run";
        }
        conninfo = PgTestCluster::createDatabase();
        PgTestCluster::runAsOwner(conninfo, QStringLiteral("CREATE SEQUENCE runs"));
    }
    void TearDown() override
    {
        if (!conninfo.isEmpty()) {
            PgTestCluster::dropDatabase(conninfo);
        }
    }
    QString runs() const
    {
        return PgTestCluster::valueAsOwner(conninfo, QStringLiteral("SELECT last_value FROM runs"));
    }

    QString conninfo;
};

TEST_F(StatementResend, AStatementCutUnderWayIsNotSentAgain)
{
    PgConnection connection(conninfo);
    try {
        connection.run("SELECT nextval('runs'), pg_terminate_backend(pg_backend_pid()), pg_sleep(5)", {}, what);
        ADD_FAILURE() << "a statement whose connection was cut was reported done";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), EngineError::Kind::ServerUnreachable) << error.message().toStdString();
    }
    EXPECT_EQ(runs(), QStringLiteral("1")) << "the server ran it once";
    EXPECT_EQ(connection.run("SELECT nextval('runs')", {}, what).bytes(0, 0), "2")
        << "the next statement connects again";
}

TEST_F(StatementResend, AConnectionEndedWhileIdleIsMadeAgainBeforeTheNextStatement)
{
    PgConnection connection(conninfo);
    const QByteArray before = connection.run("SELECT pg_backend_pid()", {}, what).bytes(0, 0);
    // Waits until that server process has gone, as a restart or a failover leaves the connection.
    EXPECT_EQ(PgTestCluster::valueAsOwner(
                  conninfo, QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(QString::fromUtf8(before))),
              QStringLiteral("t"));
    EXPECT_EQ(connection.run("SELECT nextval('runs')", {}, what).bytes(0, 0), "1");
    EXPECT_EQ(runs(), QStringLiteral("1"));
    EXPECT_NE(connection.run("SELECT pg_backend_pid()", {}, what).bytes(0, 0), before);
}

} // namespace
