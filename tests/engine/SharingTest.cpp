#include "engine/Database.h"
#include "engine/Table.h"
#include "engine/TableLock.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using tarnbeck::test::TempOffice;
using tarnbeck::test::Worker;

namespace {

TEST(Sharing, WhetherATableIsOpenIsAnsweredByTheLockAlone)
{
    TempOffice office;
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
    EXPECT_TRUE(QFile::exists(office.path(QStringLiteral("InOut.net")))) << "a killed holder leaves its file";
    EXPECT_FALSE(database.isTableOpenAnywhere(InOutTable)) << "a stale file blocks nobody";
    EXPECT_FALSE(database.isTableOpenAnywhere(EventLogTable));

    {
        Table roster(database, InOutTable);
        roster.open();
        EXPECT_TRUE(database.isTableOpenAnywhere(InOutTable)) << "this process's own handle counts too";
    }
    EXPECT_FALSE(database.isTableOpenAnywhere(InOutTable));
    EXPECT_FALSE(QFile::exists(office.path(QStringLiteral("InOut.net"))))
        << "the last holder to close removes the file";
}

TEST(Sharing, AnotherProcessPostIsSeenAtTheNextRefresh)
{
    TempOffice office;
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

} // namespace
