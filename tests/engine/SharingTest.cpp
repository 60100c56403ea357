#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/WaitLimit.h"
#include "engine/WriteTransaction.h"
#include "engine/folder/TableLock.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using tarnbeck::test::TempOffice;
using tarnbeck::test::Worker;

namespace {

class SharingTest : public tarnbeck::test::OfficeTest
{
protected:
    // Whether the table is still open after a holder was killed. A lock file's lock goes with the
    // process; a server lets go of a killed program's locks once its server process has seen the
    // connection end, a moment later, so that moment is waited for (up to 5 s).
    bool stillOpenAfterAKill(Database& database, const QString& table)
    {
        QDeadlineTimer deadline(onServer() ? 5000 : 0);
        bool open = database.isTableOpenAnywhere(table);
        while (open && !deadline.hasExpired()) {
            QThread::msleep(20);
            open = database.isTableOpenAnywhere(table);
        }
        return open;
    }
};

TEST_P(SharingTest, WhetherATableIsOpenIsAnsweredByTheLockAlone)
{
    Database database(office.folder());
    EXPECT_FALSE(database.isTableOpenAnywhere(InOutTable));

    auto first = std::make_unique<Worker>(QStringList{"hold", office.folder(), InOutTable});
    ASSERT_TRUE(first->waitReady()) << first->errors().toStdString();
    EXPECT_TRUE(database.isTableOpenAnywhere(InOutTable));
    EXPECT_FALSE(database.isTableOpenAnywhere(EventLogTable));

    Worker second({"hold", office.folder(), InOutTable, EventLogTable});
    ASSERT_TRUE(second.waitReady()) << second.errors().toStdString();
    EXPECT_TRUE(database.isTableOpenAnywhere(InOutTable));
    EXPECT_TRUE(database.isTableOpenAnywhere(EventLogTable));

    first->kill(); // SIGKILL: no chance to clean up
    first.reset();
    EXPECT_TRUE(database.isTableOpenAnywhere(InOutTable)) << "the second holder still has it";

    second.kill();
    if (!onServer()) {
        EXPECT_TRUE(QFile::exists(office.path(QStringLiteral("InOut.net")))) << "a killed holder leaves its file";
    }
    EXPECT_FALSE(stillOpenAfterAKill(database, InOutTable)) << "a stale file blocks nobody";
    EXPECT_FALSE(stillOpenAfterAKill(database, EventLogTable));

    {
        Table roster(database, InOutTable);
        roster.open();
        EXPECT_TRUE(database.isTableOpenAnywhere(InOutTable)) << "this process's own handle counts too";
    }
    EXPECT_FALSE(database.isTableOpenAnywhere(InOutTable));
    EXPECT_FALSE(QFile::exists(office.path(QStringLiteral("InOut.net"))))
        << "the last holder to close removes the file";
}

TEST_P(SharingTest, AnotherProcessPostIsSeenAtTheNextRefresh)
{
    office.addPerson(QStringLiteral("Anna"));
    Database database(office.folder());
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    EXPECT_FALSE(roster.refresh());

    Worker writer({"post", office.folder(), "Anna", field::Situation, "Vacation"});
    ASSERT_EQ(writer.finish(), 0) << writer.errors().toStdString();

    EXPECT_EQ(roster.text(field::Situation), "In");
    EXPECT_TRUE(roster.refresh());
    EXPECT_EQ(roster.text(field::Situation), "Vacation");
    EXPECT_FALSE(roster.refresh());
}

INSTANTIATE_TEST_SUITE_P(Homes, SharingTest, tarnbeck::test::bothHomes, tarnbeck::test::homeName);

} // namespace

// Changes stop when this computer's locks turn out not to reach another computer that uses the
// folder: the change under way still ends whole, and every later one, on a table open now or
// opened later, is refused with the reason.
TEST(Sharing, WhenChangesStopTheChangeUnderWayEndsAndNoLaterOneIsWritten)
{
    TempOffice office;
    office.addPerson(QStringLiteral("Anna"));
    const QString reason = QStringLiteral("Another computer cannot see this one's locks.");
    Database database(office.folder());
    {
        Table roster(database, InOutTable);
        roster.open();
        WriteTransaction change(roster.file());
        roster.edit();
        roster.setValue(field::Situation, QStringLiteral("Lunch"));
        roster.post();
        TableFile::stopChangesIn(office.folder(), reason);
        change.commit();

        SQLite::Database other(office.path(InOutTable).toStdString(), SQLite::OPEN_READWRITE);
        EXPECT_NO_THROW(other.exec("BEGIN IMMEDIATE; COMMIT;")) << "the transaction was left open";
        EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "Lunch");

        roster.edit();
        roster.setValue(field::Situation, QStringLiteral("Meeting"));
        EXPECT_THROW(roster.post(), EngineError);
        EXPECT_EQ(roster.file().readOnlyCause(), TableFile::ReadOnlyCause::LocksStayHere);
    }
    Table log(database, EventLogTable); // opened after the stop
    log.open();
    EXPECT_TRUE(log.file().isReadOnly());
    EXPECT_EQ(log.file().readOnlyReason(), reason);
    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "Lunch");
}

// A program that only reads opens the tables read-only, so it never undoes the journal of a change
// that seems to it unfinished: on a share whose locks do not reach, that may be another computer's
// change under way. It waits for the journal to go, and then reports the table busy.
TEST(Sharing, AProgramThatOnlyReadsLeavesTheJournalOfAnUnfinishedChangeAlone)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        GTEST_SKIP() << "sqlite3 is not installed";
    }
    TempOffice office(tarnbeck::test::OfficeHome::Folder);
    office.addPerson(QStringLiteral("Anna"));
    const QString journal = office.path(InOutTable) + QStringLiteral("-journal");
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Another program, killed in the middle of a change too large for its memory: its journal is
    // complete and part of the table is already written.
    QProcess writer;
    writer.start(sqlite3, {office.path(InOutTable)});
    ASSERT_TRUE(writer.waitForStarted());
    writer.write("PRAGMA cache_size = 2;\nBEGIN;\nWITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                 "WHERE i < 300) INSERT INTO InOut (EmpName, Job_Site) SELECT 'x' || i, randomblob(3000) FROM n;\n");
    ASSERT_TRUE(writer.waitForBytesWritten());
    const QByteArray journalMagic = QByteArray::fromHex("d9d505f920a163d7");
    QDeadlineTimer written(20000);
    while (!contents(journal).startsWith(journalMagic) && !written.hasExpired()) {
        QThread::msleep(20);
    }
    writer.kill();
    writer.waitForFinished();
    const QByteArray journalBefore = contents(journal);
    const QByteArray tableBefore = contents(office.path(InOutTable));
    ASSERT_TRUE(journalBefore.startsWith(journalMagic)) << "the change never wrote its journal";
    {
        const TableFile::ReadingOnly reading(office.folder());
        const WaitLimit limit(500);
        Database database(office.folder());
        Table roster(database, InOutTable);
        try {
            roster.open();
            roster.recordCount();
            ADD_FAILURE() << "the table was read past its unfinished change";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.kind(), EngineError::Kind::Busy) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains("has not finished")) << error.message().toStdString();
        }
    }
    EXPECT_EQ(contents(journal), journalBefore);
    EXPECT_EQ(contents(office.path(InOutTable)), tableBefore);

    // A program that may change the table undoes the unfinished change.
    EXPECT_EQ(office.people().size(), 1u);
    EXPECT_FALSE(QFile::exists(journal));
}
