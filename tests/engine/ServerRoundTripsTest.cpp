// What the engine's work on a server office costs in round trips, each one a network delay: the
// connection's set-up (its settings and the office's catalog) is one exchange, a table opens with
// one exchange that brings its first rows, a refresh that finds nothing changed is one, a short
// table is read in one, and a change of one row is one. Counted from the connection's own log of
// its exchanges (the category tarnbeck.server.roundtrip) and from PgConnection::roundTrips().

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerCatalog.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/EventTitles.h"
#include "support/TempOffice.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <memory>

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;

namespace {

// The connections made and the exchanges with the server while it lives.
class RoundTripLog
{
public:
    // current is set before the handler goes in, so no message logged between the two steps is
    // lost.
    RoundTripLog()
    {
        current = this;
        previous = qInstallMessageHandler(&RoundTripLog::handle);
        // Turns on the debug messages of the connection's round-trip category. Setting the rules
        // replaces any rules set before, and the destructor clears them.
        QLoggingCategory::setFilterRules(QStringLiteral("tarnbeck.server.roundtrip.debug=true"));
    }
    ~RoundTripLog()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    RoundTripLog(const RoundTripLog&) = delete;
    RoundTripLog& operator=(const RoundTripLog&) = delete;

    int connects = 0;
    QStringList exchanges;

private:
    // Counts "connect" messages and records every other message of the round-trip category.
    // Messages of other categories, or any arriving after the log is gone, go on to the handler
    // that was installed before.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (current != nullptr && qstrcmp(context.category, "tarnbeck.server.roundtrip") == 0) {
            if (message == QLatin1String("connect")) {
                ++current->connects;
            } else {
                current->exchanges << message;
            }
            return;
        }
        previous(type, context, message);
    }
    // One log at a time: a second RoundTripLog would take over current, and its destructor would
    // set current back to null.
    static inline RoundTripLog* current = nullptr;
    static inline QtMessageHandler previous = nullptr;
};

// Each test gets a server office holding two people and a Database on it, or is skipped when no
// PostgreSQL cluster is available.
class ServerRoundTripsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PgTestCluster::available()) {
            GTEST_SKIP() << "No PostgreSQL cluster for this run";
        }
        office = std::make_unique<TempOffice>(OfficeHome::Server);
        office->addPerson(QStringLiteral("Anna"), QStringLiteral("anna"));
        office->addPerson(QStringLiteral("Ben"), QStringLiteral("ben"));
        database = std::make_unique<Database>(office->folder());
    }
    // Closes the database and its tables first, while the office it works on still exists.
    void TearDown() override { database.reset(); }

    // The connection whose roundTrips() each test reads before and after a step, to count that
    // step's exchanges.
    PgConnection& server() const { return ServerOffice::of(office->folder())->connection(); }
    // Reads one value as the office's owner, to check what the server actually holds after a
    // change.
    QString asOwner(const QString& sql) const { return PgTestCluster::valueAsOwner(office->conninfo(), sql); }

    std::unique_ptr<TempOffice> office;
    std::unique_ptr<Database> database;
};

TEST_F(ServerRoundTripsTest, AConnectionIsMadeAndSetUpWithTheOfficesCatalogInOneExchange)
{
    const RoundTripLog log;
    const PgConnection connection(office->conninfo());
    // One connect and one exchange for the settings and the catalog together.
    EXPECT_EQ(log.connects, 1);
    EXPECT_EQ(log.exchanges.size(), 1) << log.exchanges.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(connection.roundTrips(), 0u) << "the set-up is not counted among the program's exchanges";
    ASSERT_TRUE(connection.catalog());
    // Looked up by a file name in other letter case, the catalog still gives the table InOut with
    // a real oid.
    const std::optional<ServerOffice::CatalogTable> roster = connection.catalog()->table(QStringLiteral("inout.DAT"));
    ASSERT_TRUE(roster);
    EXPECT_EQ(roster->tableName, QStringLiteral("InOut"));
    EXPECT_NE(roster->oid, 0u);
    EXPECT_TRUE(connection.catalog()->holds(NamesIndex));
    // The catalog holds the tables and index files of the office, and no other file name.
    EXPECT_FALSE(connection.catalog()->holds(QStringLiteral("Repair.mrk")));
}

TEST_F(ServerRoundTripsTest, ATableOpensWithOneExchangeThatBringsItsFirstRows)
{
    const RoundTripLog log;
    Table roster(*database, InOutTable);
    // Only the opens after the first are counted, because the first one also reads the catalog.
    roster.open(); // the first table opened reads the catalog too, as a program's set-up would
    const qsizetype afterFirst = log.exchanges.size();
    Table history(*database, EventLogTable);
    history.open();
    Table titles(*database, ChoicesTable);
    titles.open();
    Table ordered(*database, InOutTable);
    ordered.setIndexName(NamesIndex);
    ordered.open();
    // Three opens, the one in index order included, take one exchange each, and each brings its
    // first row with it.
    EXPECT_EQ(log.exchanges.size() - afterFirst, 3) << log.exchanges.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(roster.text(field::EmpName), "Anna");
    EXPECT_EQ(ordered.text(field::EmpName), "Anna");
    EXPECT_EQ(titles.text(field::EventName), "In");

    const qsizetype before = log.exchanges.size();
    const std::shared_ptr<TableFile> file = database->openFile(BackAtTable);
    // Opening a table's file needs no exchange, because its catalog entry is already in memory.
    EXPECT_EQ(log.exchanges.size(), before) << "a table's file opens from the catalog already read";
}

TEST_F(ServerRoundTripsTest, ARefreshThatFindsNothingChangedIsOneExchange)
{
    Table roster(*database, InOutTable);
    roster.open();
    for (int refresh = 0; refresh < 3; ++refresh) {
        const quint64 before = server().roundTrips();
        // An unchanged table refreshes with one exchange, three times in a row.
        EXPECT_FALSE(roster.refresh());
        EXPECT_EQ(server().roundTrips() - before, 1u) << "refresh " << refresh;
    }
    office->addPerson(QStringLiteral("Cleo"));
    // A row added from outside this database makes refresh report a change.
    EXPECT_TRUE(roster.refresh()) << "another program's change";
}

TEST_F(ServerRoundTripsTest, TheEventTitlesAreReadInOneExchange)
{
    Table roster(*database, InOutTable);
    roster.open();
    const quint64 before = server().roundTrips();
    Table choices(*database, ChoicesTable);
    choices.open();
    const QStringList titles = EventTitles::read(choices);
    // Opening the choices table and reading every title cost one exchange in all, so the rows came
    // with the open.
    EXPECT_EQ(server().roundTrips() - before, 1u);
    EXPECT_EQ(titles.size(), EventCount);
    EXPECT_EQ(titles.value(1), "Lunch");
    EXPECT_TRUE(choices.eof());

    const quint64 again = server().roundTrips();
    int rows = 0;
    for (choices.first(); !choices.eof(); choices.next()) {
        ++rows;
    }
    EXPECT_EQ(rows, EventCount);
    // Walking the rows again costs nothing: they are already in memory.
    EXPECT_EQ(server().roundTrips() - again, 0u) << "walked again in memory";
}

TEST_F(ServerRoundTripsTest, ALongTableIsWalkedAPageAtATimeAndEveryRowIsSeenOnce)
{
    // 150 people, numbered with three digits so they sort in index order after the two added in
    // SetUp.
    for (int person = 0; person < 150; ++person) {
        office->addPerson(QStringLiteral("P%1").arg(person, 3, 10, QLatin1Char('0')));
    }
    Table roster(*database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    const quint64 before = server().roundTrips();
    QStringList names;
    for (; !roster.eof(); roster.next()) {
        names << roster.text(field::EmpName);
    }
    // 152 rows in name order: the two from SetUp first, then P000 to P149.
    EXPECT_EQ(names.size(), 152);
    EXPECT_EQ(names.value(0), "Anna");
    EXPECT_EQ(names.value(2), "P000");
    EXPECT_EQ(names.value(151), "P149");
    // removeDuplicates returns how many it removed. 0 means no row was seen twice across the
    // pages.
    EXPECT_EQ(names.removeDuplicates(), 0);
    // The open brought the first page. Walking the rest took two more exchanges.
    EXPECT_EQ(server().roundTrips() - before, 2u) << "the pages after the first, read with the open";
}

TEST_F(ServerRoundTripsTest, AOneRowChangeIsOneExchangeAndIsCommitted)
{
    Table roster(*database, InOutTable);
    roster.open();
    ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Ben")));

    const RoundTripLog log;
    const quint64 before = server().roundTrips();
    roster.edit();
    roster.setValue(field::Situation, QStringLiteral("Lunch"));
    roster.post();
    EXPECT_EQ(server().roundTrips() - before, 1u);
    EXPECT_EQ(log.exchanges.size(), 1);
    // The change was committed within its one exchange, with no transaction left open.
    EXPECT_FALSE(server().inTransaction());
    EXPECT_EQ(asOwner(QStringLiteral("SELECT \"Situation\" FROM \"InOut\" WHERE \"EmpName\" = 'Ben'")), "Lunch");

    const quint64 beforeAppend = server().roundTrips();
    roster.append();
    roster.setValue(field::EmpName, QStringLiteral("Cleo"));
    roster.post();
    EXPECT_EQ(server().roundTrips() - beforeAppend, 1u);
    EXPECT_EQ(asOwner(QStringLiteral("SELECT count(*) FROM \"InOut\"")), "3");
    // LIKE catches both "idle in transaction" and "idle in transaction (aborted)": no session may
    // be left holding a transaction.
    EXPECT_EQ(asOwner(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE state LIKE 'idle in transaction%'")),
              "0");
}

TEST_F(ServerRoundTripsTest, AOneRowChangeThatFailsKeepsNothingAndTheNextOneWorks)
{
    Table roster(*database, InOutTable);
    roster.open();
    ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Ben")));
    roster.edit();
    // Logons are unique, so taking another person's logon fails when the row is posted.
    roster.setValue(field::Logon, QStringLiteral("anna")); // Anna's logon: each one once
    roster.setValue(field::Situation, QStringLiteral("Lunch"));
    try {
        roster.post();
        ADD_FAILURE() << "a second row with Anna's logon was kept";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), EngineError::Kind::DuplicateKey) << error.message().toStdString();
    }
    // After the failed post no transaction is open, and the row keeps its former situation.
    EXPECT_FALSE(server().inTransaction());
    EXPECT_EQ(asOwner(QStringLiteral("SELECT \"Situation\" FROM \"InOut\" WHERE \"EmpName\" = 'Ben'")), "In");

    // cancel drops the failed edit, so the next edit starts from the row as stored.
    roster.cancel();
    roster.edit();
    roster.setValue(field::Situation, QStringLiteral("Meeting"));
    roster.post();
    EXPECT_EQ(asOwner(QStringLiteral("SELECT \"Situation\" FROM \"InOut\" WHERE \"EmpName\" = 'Ben'")), "Meeting");
}

TEST_F(ServerRoundTripsTest, AStatementIsPreparedOnItsSecondUseInTheSameExchange)
{
    PgConnection& connection = server();
    const QByteArray sql = "SELECT $1::bigint + 41";
    // Counts the server's prepared statements whose text is sql. This query is not sql, so it adds
    // nothing to the count.
    const auto preparedCount = [&] {
        return connection
            .run("SELECT count(*) FROM pg_prepared_statements WHERE statement = $1", {QString::fromUtf8(sql)},
                 QStringLiteral("the test"))
            .value(0, 0)
            .toLongLong();
    };
    // Every use takes one exchange. The statement is not prepared after its first use and is
    // prepared once from its second, so preparing goes in the same exchange as the run.
    for (const qint64 use : {1, 2, 3}) {
        const quint64 before = connection.roundTrips();
        EXPECT_EQ(connection.run(sql, {use}, QStringLiteral("the test")).value(0, 0).toLongLong(), 41 + use);
        EXPECT_EQ(connection.roundTrips() - before, 1u) << "use " << use;
        EXPECT_EQ(preparedCount(), use == 1 ? 0 : 1) << "use " << use;
    }
}

TEST_F(ServerRoundTripsTest, ATablesOpenMarkGoesWithItsStatementsAndIsLetGoWithTheNextAfterItCloses)
{
    // The advisory lock of the InOut table: class PgKeys::Table with the table's oid, counted only
    // when granted.
    const QString heldMarks =
        QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND classid = %1 AND objid = "
                       "'\"InOut\"'::regclass::oid AND granted")
            .arg(qint64(PgKeys::Table));
    // This table stays open, so the program still has a table open when the roster closes.
    Table titles(*database, ChoicesTable); // another table the program keeps open
    titles.open();
    {
        Table roster(*database, InOutTable);
        roster.open();
        // The roster's open mark is taken in the same exchange as its open.
        EXPECT_EQ(asOwner(heldMarks), "1") << "held from the open's own exchange";
        EXPECT_TRUE(database->isTableOpenAnywhere(InOutTable));
    }
    const quint64 before = server().roundTrips();
    // After the roster closes, its mark is still held. It is let go with the next statement, here
    // the one that asks, costing one exchange.
    EXPECT_FALSE(database->isTableOpenAnywhere(InOutTable)) << "let go with the statement that asks";
    EXPECT_EQ(server().roundTrips() - before, 1u);
    EXPECT_EQ(asOwner(heldMarks), "0");

    Table again(*database, InOutTable);
    again.open();
    // Opening the table again takes the mark again.
    EXPECT_EQ(asOwner(heldMarks), "1") << "taken again when it opens again";
}

TEST_F(ServerRoundTripsTest, OnceItsTablesAreClosedAProgramFindsTheTablesAnotherTookAwayOrAdded)
{
    {
        Table titles(*database, ChoicesTable);
        titles.open();
        // The removed table is still found while a table is open.
        EXPECT_TRUE(database->fileExists(BackAtTable));
    }
    ASSERT_TRUE(office->remove(BackAtTable));
    // Once every table is closed, the removed table is no longer found, and opening it throws
    // MissingFile.
    EXPECT_FALSE(database->fileExists(BackAtTable));
    try {
        database->openFile(BackAtTable);
        ADD_FAILURE() << "a table another program took away was opened";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), EngineError::Kind::MissingFile) << error.message().toStdString();
    }

    Table roster(*database, InOutTable);
    roster.open();
    const QString renamed = QStringLiteral("Titles.dat");
    ASSERT_TRUE(office->rename(ChoicesTable, renamed));
    // A table renamed from outside opens by its new name, which the catalog read earlier did not
    // hold, even while the roster is open.
    EXPECT_NO_THROW(database->openFile(renamed)) << "a table named since the catalog was read";
}

} // namespace
