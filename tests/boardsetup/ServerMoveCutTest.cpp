// A move into a server cut at each of its file renames, by a kill there or by that rename failing
// as a file that cannot be moved does: a message after the database committed never says that
// nothing was moved, `boardctl check` names a half-moved office and the command that finishes it,
// and that command run again leaves every row in the database and every old file set aside.

#include "boardsetup/EveryRow.h"
#include "shared/UnfinishedMove.h"
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

const QStringList tableFiles = {QStringLiteral("*.dat"), QStringLiteral("*.ind")};

ProgramOutcome boardsetup(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TARNBECK_BOARDSETUP), arguments);
    return finishProgram(process);
}

// The move, cut at its `at`th rename.
ProgramOutcome moveCut(const QString& conninfo, const QString& folder, int at, const QString& how)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TARNBECK_CUT_AT_RENAME));
    environment.insert(QStringLiteral("TARNBECK_CUT_AT_RENAME"), QString::number(at));
    environment.insert(QStringLiteral("TARNBECK_CUT_HOW"), how);
    return boardsetup({"--move-to-server", conninfo, folder}, environment);
}

ProgramOutcome move(const QString& conninfo, const QString& folder)
{
    return boardsetup({"--move-to-server", conninfo, folder}, QProcessEnvironment::systemEnvironment());
}

ProgramOutcome check(const QString& folder)
{
    return runIn(folder, QStringLiteral(TARNBECK_BOARDCTL), {"check"});
}

bool marked(const QString& folder)
{
    return QFile::exists(QDir(folder).filePath(QString::fromLatin1(board::UnfinishedMove::FileName)));
}

// The office lives in the database, with every row it had, and its old files are set aside.
void expectMoved(const QString& folder, const QStringList& before, const std::string& when)
{
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Office.server"))) << when;
    EXPECT_FALSE(marked(folder)) << when;
    EXPECT_EQ(QDir(folder).entryList(tableFiles, QDir::Files), QStringList()) << when;
    const QStringList asides = QDir(folder).entryList({QStringLiteral("tables-before-server-*")}, QDir::Dirs);
    ASSERT_EQ(asides.size(), 1) << when;
    EXPECT_TRUE(
        QDir(folder + QLatin1Char('/') + asides.first()).entryList(tableFiles, QDir::Files).contains("InOut.dat"))
        << when;
    EXPECT_EQ(everyRow(folder), before) << when;
}

class ServerMoveCut : public ::testing::TestWithParam<const char*>
{};

TEST_P(ServerMoveCut, RunAgainItFinishesFromEveryPointItWasCutAt)
{
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run";
    }
    const QString how = QString::fromLatin1(GetParam());
    int cuts = 0;
    for (int at = 1;; ++at) {
        ASSERT_LT(at, 60) << "the move never ran to its end";
        const std::string when = "cut at rename " + std::to_string(at);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("office"));
        ASSERT_EQ(boardsetup({"--sample", folder}, QProcessEnvironment::systemEnvironment()).exitCode, 0);
        const QStringList before = everyRow(folder);
        const QString conninfo = PgTestCluster::createDatabase();

        const ProgramOutcome cut = moveCut(conninfo, folder, at, how);
        if (cut.exitCode == 0) { // no rename was left to cut, or the move did without that one
            expectMoved(folder, before, when);
            PgTestCluster::dropDatabase(conninfo);
            if (!cut.err.contains(QStringLiteral("cut at rename"))) {
                break;
            }
            continue;
        }
        ++cuts;
        if (how == QLatin1String("fail")) {
            EXPECT_EQ(cut.exitCode, 1) << when << cut.err.toStdString();
        }
        if (cut.err.contains(QStringLiteral("Nothing was moved"))) {
            EXPECT_FALSE(marked(folder)) << when;
            EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Office.server"))) << when;
            EXPECT_EQ(everyRow(folder), before) << when << ": the folder is as it was";
        }
        if (marked(folder)) {
            const ProgramOutcome checked = check(folder);
            EXPECT_EQ(checked.exitCode, 1) << when;
            EXPECT_TRUE(checked.out.contains(QStringLiteral("has not finished"))) << when << checked.out.toStdString();
            EXPECT_TRUE(checked.out.contains(QStringLiteral("finish it with: boardsetup --move-to-server '") +
                                             conninfo + QStringLiteral("' '") + folder + QLatin1Char('\'')))
                << when << checked.out.toStdString();
            if (how == QLatin1String("fail")) {
                EXPECT_TRUE(cut.err.contains(QStringLiteral("run it again to finish it")))
                    << when << cut.err.toStdString();
            }
        }

        const ProgramOutcome again = move(conninfo, folder);
        ASSERT_EQ(again.exitCode, 0) << when << ": " << again.err.toStdString();
        expectMoved(folder, before, when);
        const ProgramOutcome healthy = check(folder);
        EXPECT_FALSE(healthy.out.contains(QStringLiteral("has not finished"))) << when << healthy.out.toStdString();
        PgTestCluster::dropDatabase(conninfo);
    }
    EXPECT_GE(cuts, 5) << "the marker, the server file and the table files each were a cut point";
}

INSTANTIATE_TEST_SUITE_P(KilledOrRefused, ServerMoveCut, ::testing::Values("kill", "fail"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "kill" ? "Killed" : "FileCannotBeMoved";
                         });

} // namespace
