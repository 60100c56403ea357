// boardctl check and boardsetup --check on an office whose server has a streaming standby: which
// host is the primary, that the standby is synchronous, and after a failover the warning that no
// standby is left. An ordinary role is told what PostgreSQL does not show it, with no false alarm.

#include "engine/server/FailoverReadiness.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerReplication.h"
#include "failover/FindingTexts.h"
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"
#include "support/StandbyPair.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

using Kind = FailoverReadiness::Finding::Kind;

// Connects to the pair as the given role and turns the replication state that role can read into
// findings. The findings show what that role is allowed to see.
QList<FailoverReadiness::Finding> findingsAs(const StandbyPair& pair, const QString& role)
{
    PgConnection connection(PgTestCluster::asUser(pair.conninfo(), role));
    return FailoverReadiness::of(ServerReplication::read(connection));
}

TEST(FailoverChecks, SayWhichHostIsThePrimaryAndWarnOnceNoStandbyIsLeft)
{
    const StandbyPair pair;
    // The pair could not start, so there is nothing to check against.
    if (!pair.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    const QTemporaryDir office;
    const QString folder = office.path();
    // Creates a sample office whose Office.server file must hold the connection string exactly as
    // it was passed.
    const ProgramOutcome made =
        runIn(folder, QStringLiteral(TARNBECK_BOARDSETUP), {"--server", pair.conninfo(), "--sample", folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    QFile serverFile(folder + QStringLiteral("/Office.server"));
    ASSERT_TRUE(serverFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(serverFile.readLine()).trimmed(), pair.conninfo()) << "the string is kept as written";

    const ProgramOutcome checked = runIn(folder, QStringLiteral(TARNBECK_BOARDCTL), {"check"});
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
    // boardctl pads each status word to nine characters: "ok" is followed by seven spaces and
    // "WARNING" by two.
    EXPECT_TRUE(checked.out.contains(QStringLiteral("ok       %1 is the primary, of the 2 hosts (%1, %2)")
                                         .arg(pair.primaryHost(), pair.standbyHost())))
        << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("ok       standby standby: streaming, synchronous (sync)")))
        << checked.out.toStdString();
    EXPECT_FALSE(checked.out.contains(QStringLiteral("WARNING"))) << checked.out.toStdString();

    // boardsetup --check reports the same facts with "failover:" and a lower-case "warning:"
    // prefix.
    const ProgramOutcome setupChecked = runIn(folder, QStringLiteral(TARNBECK_BOARDSETUP), {"--check", folder});
    EXPECT_EQ(setupChecked.exitCode, 0) << setupChecked.out.toStdString();
    EXPECT_TRUE(setupChecked.out.contains(QStringLiteral("failover: %1 is the primary").arg(pair.primaryHost())))
        << setupChecked.out.toStdString();
    EXPECT_TRUE(setupChecked.out.contains(QStringLiteral("failover: standby standby: streaming, synchronous (sync)")))
        << setupChecked.out.toStdString();
    EXPECT_FALSE(setupChecked.out.contains(QStringLiteral("warning:"))) << setupChecked.out.toStdString();

    pair.crashPrimary();
    // After the promotion, the former standby host is the primary and nothing streams from it.
    pair.promoteStandby();
    const ProgramOutcome after = runIn(folder, QStringLiteral(TARNBECK_BOARDCTL), {"check"});
    EXPECT_EQ(after.exitCode, 0) << "a risk, not a fault: " << after.out.toStdString();
    EXPECT_TRUE(after.out.contains(QStringLiteral("ok       %1 is the primary").arg(pair.standbyHost())))
        << after.out.toStdString();
    // The warning is raised because the connection string still names two hosts while no standby
    // is attached.
    EXPECT_TRUE(after.out.contains(QStringLiteral("WARNING  no standby streams from %1, though the connection string "
                                                  "names 2 hosts")
                                       .arg(pair.standbyHost())))
        << after.out.toStdString();
    const ProgramOutcome setupAfter = runIn(folder, QStringLiteral(TARNBECK_BOARDSETUP), {"--check", folder});
    EXPECT_EQ(setupAfter.exitCode, 0) << setupAfter.out.toStdString();
    EXPECT_TRUE(setupAfter.out.contains(QStringLiteral("warning: no standby streams from %1").arg(pair.standbyHost())))
        << setupAfter.out.toStdString();
}

TEST(FailoverChecks, AnOrdinaryRoleIsToldWhatItCannotSeeWithoutAFalseAlarm)
{
    const StandbyPair pair;
    if (!pair.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    const QString member = QStringLiteral("office_member");
    // A login role with no grants, so it sees only what PostgreSQL shows to ordinary roles.
    PgTestCluster::runAsOwner(pair.primaryConninfo(), QStringLiteral("CREATE ROLE %1 LOGIN").arg(member));

    {
        PgConnection connection(PgTestCluster::asUser(pair.conninfo(), member));
        const ServerReplication seen = ServerReplication::read(connection);
        EXPECT_EQ(seen.host, pair.primaryHost());
        ASSERT_EQ(seen.standbys.size(), 1) << "a standby's connection is shown to everybody";
        EXPECT_EQ(seen.standbys.first().name, QStringLiteral("standby"));
        // The role sees that a standby named "standby" is connected, but not its state. The
        // findings must not report that gap as a fault.
        EXPECT_FALSE(seen.seesStandbyDetails()) << "its state is not";
    }
    const QList<FailoverReadiness::Finding> asMember = findingsAs(pair, member);
    EXPECT_TRUE(textsOf(asMember, Kind::Warning).isEmpty())
        << textsOf(asMember, Kind::Warning).join('\n').toStdString();
    const QStringList notes = textsOf(asMember, Kind::Note);
    ASSERT_EQ(notes.size(), 1);
    // The single note names the role PostgreSQL grants to let a role read standby state.
    EXPECT_TRUE(notes.first().contains(QStringLiteral("pg_read_all_stats"))) << notes.first().toStdString();

    // What the role may know it is warned of: its own commits do not wait for the standby.
    PgTestCluster::runAsOwner(pair.primaryConninfo(),
                              QStringLiteral("ALTER ROLE %1 SET synchronous_commit = local").arg(member));
    // ALTER ROLE SET takes effect in new sessions, and findingsAs opens a fresh connection each
    // time.
    const QStringList warnings = textsOf(findingsAs(pair, member), Kind::Warning);
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("synchronous_commit is local")))
        << warnings.first().toStdString();

    // With the setting reset and the stats role granted, the note disappears and the full standby
    // state is reported as ok.
    PgTestCluster::runAsOwner(pair.primaryConninfo(), QStringLiteral("ALTER ROLE %1 RESET synchronous_commit; GRANT "
                                                                     "pg_read_all_stats TO %1")
                                                          .arg(member));
    const QList<FailoverReadiness::Finding> withStats = findingsAs(pair, member);
    EXPECT_TRUE(textsOf(withStats, Kind::Note).isEmpty());
    EXPECT_TRUE(
        textsOf(withStats, Kind::Ok)
            .contains(QStringLiteral(
                "standby standby: streaming, synchronous (sync): a change is reported saved once the standby has it")))
        << textsOf(withStats, Kind::Ok).join('\n').toStdString();
}

} // namespace
