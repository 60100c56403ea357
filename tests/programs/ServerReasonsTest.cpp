// A server office that a person cannot use says why in every program: the server named in
// Office.server cannot be reached (in libpq's words), has no role of theirs, does not let them into
// the office's tables, or asks for a password they do not keep. No program takes that for a folder
// without an office or a table gone missing, and only a server that was not reached is "cannot be
// reached". A server that takes the connection and never answers is given up after the connect
// timeout, with the same message.

#include "engine/server/ServerOffice.h"
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"
#include "support/SilentServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

struct Run
{
    const char* program;
    QStringList arguments; // "FOLDER" stands for the office folder
    bool windowed;
};

const QList<Run> Runs = {
    {TARNBECK_LOBBYBOARD, {}, true},
    {TARNBECK_MYBOARD, {}, true},
    {TARNBECK_BOARDNUDGE, {}, true},
    {TARNBECK_BOARDCTL, {"check"}, false},
    {TARNBECK_BOARDCTL, {"list"}, false},
    {TARNBECK_BOARDSETUP, {"--launchers", "FOLDER"}, false},
    {TARNBECK_BOARDSETUP, {"--check", "FOLDER"}, false},
};

ProgramOutcome runOn(const Run& run, const QString& folder)
{
    QStringList arguments = run.arguments;
    arguments.replaceInStrings(QStringLiteral("FOLDER"), folder);
    QProcess process;
    if (run.windowed) {
        startUnattended(process, QString::fromUtf8(run.program), folder, arguments);
    } else {
        process.setWorkingDirectory(folder);
        process.start(QString::fromUtf8(run.program), arguments);
    }
    process.closeWriteChannel();
    return finishProgram(process);
}

// A folder whose server file names `conninfo`.
void nameServer(const QString& folder, const QString& conninfo)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(ServerOffice::FileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(conninfo.toUtf8() + '\n');
}

// Checks every program's words about the office in `folder`.
void expectEveryProgramSays(const QString& folder, const QStringList& expected, bool reached)
{
    for (const Run& run : Runs) {
        SCOPED_TRACE(
            (QFileInfo(QString::fromUtf8(run.program)).fileName() + ' ' + run.arguments.join(' ')).toStdString());
        const ProgramOutcome outcome = runOn(run, folder);
        const QString said = outcome.out + outcome.err;
        EXPECT_NE(outcome.exitCode, 0) << said.toStdString();
        for (const QString& words : expected) {
            EXPECT_TRUE(said.contains(words)) << said.toStdString();
        }
        EXPECT_EQ(said.contains(QStringLiteral("cannot be reached")), !reached) << said.toStdString();
        for (const char* wrong : {"not an office folder", "missing", "make them first", "holds no"}) {
            EXPECT_FALSE(said.contains(QLatin1String(wrong), Qt::CaseInsensitive)) << said.toStdString();
        }
    }
}

class ServerReasons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nobody's own password file answers for the roles the cases log on as.
        qputenv("PGPASSFILE", QDir(scratch.path()).filePath(QStringLiteral("no-pgpass")).toUtf8());
    }
    void TearDown() override { qunsetenv("PGPASSFILE"); }

    QTemporaryDir scratch;
};

TEST_F(ServerReasons, EveryProgramNamesTheCauseAndNeverAMissingTable)
{
    const PgTestCluster::OwnCluster cluster;
    if (!cluster.started()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    PgTestCluster::runAsOwner(cluster.conninfo(), QStringLiteral("CREATE DATABASE office"));
    const QString conninfo = cluster.conninfo(QStringLiteral("office"));
    const QTemporaryDir made;
    const ProgramOutcome setup =
        runIn(made.path(), QStringLiteral(TARNBECK_BOARDSETUP), {"--server", conninfo, "--sample", made.path()});
    ASSERT_EQ(setup.exitCode, 0) << setup.err.toStdString();
    PgTestCluster::runAsOwner(conninfo, QStringLiteral("CREATE ROLE outsider LOGIN; CREATE ROLE keyless LOGIN "
                                                       "PASSWORD 'kept-elsewhere'; GRANT tarnbeck_office TO keyless"));
    cluster.asksPasswordOf(QStringLiteral("keyless"));

    struct Case
    {
        const char* cause;
        const char* role;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"a role the server does not have", "stranger", {"has no role \"stranger\"", "createuser stranger"}},
        {"a role outside the office's group", "outsider", {"\"outsider\" is not in the office's group", "GRANT"}},
        {"a password this account does not keep", "keyless", {"password of the role \"keyless\"", "~/.pgpass"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.cause);
        const QTemporaryDir folder;
        nameServer(folder.path(), conninfo + QStringLiteral(" user=") + QLatin1String(each.role));
        expectEveryProgramSays(folder.path(), each.expected, true);
    }

    {
        SCOPED_TRACE("a role outside the group, where only the office's roles may connect");
        PgTestCluster::runAsOwner(conninfo, QStringLiteral("REVOKE CONNECT ON DATABASE office FROM PUBLIC"));
        const QTemporaryDir folder;
        nameServer(folder.path(), conninfo + QStringLiteral(" user=outsider"));
        expectEveryProgramSays(folder.path(), {"\"outsider\" is not in the office's group", "CONNECT privilege"}, true);
    }

    SCOPED_TRACE("a server that is down");
    const QTemporaryDir folder;
    nameServer(folder.path(), conninfo);
    cluster.halt();
    expectEveryProgramSays(folder.path(), {QStringLiteral("named in \"%1/Office.server\"").arg(folder.path())}, false);
    cluster.resume();
}

TEST_F(ServerReasons, AServerThatNeverAnswersIsGivenUpAfterTheDefaultConnectTimeout)
{
    const SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    const QTemporaryDir folder;
    nameServer(folder.path(), QStringLiteral("host=127.0.0.1 port=%1 dbname=office").arg(silent.port()));
    QElapsedTimer clock;
    clock.start();
    const ProgramOutcome listed = runIn(folder.path(), QStringLiteral(TARNBECK_BOARDCTL), {"list"});
    EXPECT_LT(clock.elapsed(), 40000) << "it gave up";
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_TRUE(listed.err.contains(QStringLiteral("cannot be reached: 127.0.0.1 did not answer within 10 seconds")))
        << listed.err.toStdString();
}

} // namespace
