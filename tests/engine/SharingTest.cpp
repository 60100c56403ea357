#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/TableLock.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QDeadlineTimer>
#include <QFile>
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
