// A server office whose connection is cut (the server process ended, as a network drop or a
// restart of the server ends it) in the middle of a change: nothing of the change is kept, the
// program is told, and its next action connects again and works. A change begun while the
// connection was already gone, none of it sent yet, is made on a new connection.

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"

#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;

namespace {

TEST(ServerConnection, ACutInTheMiddleOfAChangeKeepsNothingAndTheNextChangeWorks)
{
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run";
    }
    TempOffice office(OfficeHome::Server);
    office.addPerson(QStringLiteral("Anna"));
    office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Lunch"), QDateTime::currentDateTime().addSecs(-600));
    const QByteArray before = office.tablesDigest();

    Database database(office.folder());
    Table roster(database, InOutTable);
    roster.open();
    Table log(database, EventLogTable);
    log.open();
    {
        WriteTransaction change(log.file());
        log.last();
        log.edit();
        log.setValue(field::Time_In, QDateTime::currentDateTime());
        log.post();
        roster.edit();
        roster.setValue(field::Situation, QStringLiteral("Meeting"));
        roster.post(); // the roster's change joins the log's transaction on the one connection
        PgTestCluster::cutConnections(office.conninfo());
        try {
            change.commit();
            ADD_FAILURE() << "a change whose connection was cut was reported saved";
        } catch (const EngineError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("connection to the database server was lost")))
                << error.message().toStdString();
        }
    }
    EXPECT_EQ(office.tablesDigest(), before) << "nothing of the change was kept";

    roster.refresh();
    roster.edit();
    roster.setValue(field::Situation, QStringLiteral("Meeting"));
    roster.post();
    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "Meeting");
    EXPECT_TRUE(database.isTableOpenAnywhere(InOutTable)) << "the table's open mark came back with the connection";
}

TEST(ServerConnection, AChangeBegunWhileTheConnectionWasGoneIsMadeOnANewOne)
{
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run";
    }
    TempOffice office(OfficeHome::Server);
    office.addPerson(QStringLiteral("Anna"));
    Database database(office.folder());
    Table roster(database, InOutTable);
    roster.open();
    PgTestCluster::cutConnections(office.conninfo());
    {
        WriteTransaction change(roster.file()); // nothing goes to the server before the first statement
        roster.edit();
        roster.setValue(field::Situation, QStringLiteral("Meeting"));
        roster.post();
        change.commit();
    }
    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "Meeting");
    EXPECT_TRUE(database.isTableOpenAnywhere(InOutTable)) << "the table's open mark came back with the connection";
}

} // namespace
