#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <list>

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;

namespace {

std::string integrityOf(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE); // a hot journal is rolled back first
    return db.execAndGet("PRAGMA integrity_check").getString();
}

// Waits up to `seconds` for `sql`, run as the cluster's superuser, to answer `expected`.
bool answers(const QString& conninfo, const QString& sql, const QString& expected, int seconds)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (PgTestCluster::valueAsOwner(conninfo, sql) != expected) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// Every row whole: each log row names its person, time and title; each roster row is either in
// (no return time or date) or away with both; nobody has two open absences.
void expectSound(const TempOffice& office)
{
    if (office.home() == tarnbeck::test::OfficeHome::Folder) {
        EXPECT_EQ(integrityOf(office.path(InOutTable)), "ok");
        EXPECT_EQ(integrityOf(office.path(EventLogTable)), "ok");
    } else {
        // A killed program's server process finishes the statement under way before it ends:
        // the tables are read once no other one works on them.
        EXPECT_TRUE(answers(office.conninfo(),
                            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND pid <> pg_backend_pid() AND state <> 'idle'"),
                            QStringLiteral("0"), 20));
    }
    QHash<QString, int> open;
    for (const Record& row : office.logRows()) {
        EXPECT_FALSE(row.text(field::Logon).isEmpty());
        EXPECT_FALSE(row.value(field::Time_Out).isNull());
        EXPECT_FALSE(row.text(field::Situation).isEmpty());
        if (row.value(field::Time_In).isNull()) {
            ++open[row.text(field::Logon)];
        }
    }
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        EXPECT_LE(it.value(), 1) << it.key().toStdString() << " has more than one open absence";
    }
    for (const Record& person : office.people()) {
        const bool in = person.text(field::Situation) == QLatin1String("In");
        const QString name = person.text(field::EmpName);
        EXPECT_EQ(person.text(field::Back_At).isEmpty(), in) << name.toStdString();
        EXPECT_EQ(person.value(field::Return_Date).isNull(), in) << name.toStdString();
        if (office.home() == tarnbeck::test::OfficeHome::Server) {
            // Each change is one transaction there: the roster and the history agree.
            EXPECT_EQ(open.value(name) == 0, in) << name.toStdString();
        }
    }
}

class StatusChangeProcesses : public tarnbeck::test::OfficeTest
{};

TEST_P(StatusChangeProcesses, SeveralWritersAtOnceLoseNothing)
{
    const QStringList people = {"Anna", "Ben", "Cleo", "Dev"};
    for (const QString& name : people) {
        office.addPerson(name);
    }
    constexpr int changes = 15;
    std::list<Worker> workers;
    for (const QString& name : people) {
        workers.emplace_back(QStringList{"changes", office.folder(), name, QString::number(changes)});
    }
    for (Worker& worker : workers) {
        EXPECT_EQ(worker.finish(), 0) << "a box was shown or the worker failed: " << worker.errors().toStdString();
    }
    QHash<QString, int> rows;
    for (const Record& row : office.logRows()) {
        ++rows[row.text(field::Logon)];
        EXPECT_FALSE(row.value(field::Time_In).isNull());
    }
    for (const QString& name : people) {
        EXPECT_EQ(rows.value(name), changes) << name.toStdString();
        EXPECT_EQ(office.person(name).text(field::Situation), "In");
    }
    expectSound(office);
}

TEST_P(StatusChangeProcesses, TwoProgramsChangingOnePersonLeaveOneOpenAbsence)
{
    office.addPerson(QStringLiteral("Anna"));
    Worker first({"away", office.folder(), "Anna", "60"});
    Worker second({"away", office.folder(), "Anna", "60"});
    EXPECT_EQ(first.finish(), 0) << first.errors().toStdString();
    EXPECT_EQ(second.finish(), 0) << second.errors().toStdString();
    const auto rows = office.logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].value(field::Time_In).isNull());
    expectSound(office);
}

TEST_P(StatusChangeProcesses, TwoProgramsChangingOnePersonBackAndForthLeaveTheTablesAgreeing)
{
    office.addPerson(QStringLiteral("Anna"));
    Worker first({"changes", office.folder(), "Anna", "40"});
    Worker second({"changes", office.folder(), "Anna", "40"});
    EXPECT_EQ(first.finish(), 0) << first.errors().toStdString();
    EXPECT_EQ(second.finish(), 0) << second.errors().toStdString();
    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "In");
    expectSound(office);
}

TEST_P(StatusChangeProcesses, AWriterKilledMidWayLeavesSoundTables)
{
    for (const char* name : {"Anna", "Ben", "Cleo"}) {
        office.addPerson(name);
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::list<Worker> workers;
        for (const char* name : {"Anna", "Ben", "Cleo"}) {
            workers.emplace_back(QStringList{"changes", office.folder(), name, "100000"});
        }
        for (Worker& worker : workers) {
            ASSERT_TRUE(worker.waitReady()) << worker.errors().toStdString();
        }
        QThread::msleep(150 + 70 * round);
        for (Worker& worker : workers) {
            worker.kill();
        }
        expectSound(office);
    }
    // The tables stay usable: the hot journal of a killed writer is rolled back by the next reader.
    Worker after({"changes", office.folder(), "Anna", "2"});
    EXPECT_EQ(after.finish(), 0) << after.errors().toStdString();
    expectSound(office);
}

// A program killed while the server writes the roster row of its status change: the server
// takes back the log's row of the same change, so the roster and the history still agree.
TEST(StatusChangeOnAServer, AProgramKilledAtItsRosterWriteLeavesNothingOfTheChange)
{
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "PostgreSQL is not installed";
    }
    TempOffice office(OfficeHome::Server);
    office.addPerson(QStringLiteral("Anna"));
    // The server looks for a client that went away while it works, and the roster's first update
    // stalls long enough for the program to be killed in the middle of it.
    PgTestCluster::runAsOwner(
        office.conninfo(),
        QStringLiteral("DO $$BEGIN EXECUTE format('ALTER DATABASE %I SET client_connection_check_interval = 100', "
                       "current_database()); END$$; CREATE SEQUENCE stalls; "
                       "CREATE FUNCTION stall() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                       "IF nextval('public.stalls') = 1 THEN PERFORM pg_sleep(30); END IF; RETURN NEW; END$$; "
                       "CREATE TRIGGER stall BEFORE UPDATE ON \"InOut\" FOR EACH ROW EXECUTE FUNCTION stall()"));
    const QString stalled = QStringLiteral(
        "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event = 'PgSleep'");
    Worker writer({"away", office.folder(), "Anna", "1"});
    ASSERT_TRUE(writer.waitReady()) << writer.errors().toStdString();
    ASSERT_TRUE(answers(office.conninfo(), stalled, QStringLiteral("1"), 20)) << "the roster's update never began";
    writer.kill();
    ASSERT_TRUE(answers(office.conninfo(), stalled, QStringLiteral("0"), 20)) << "the server kept working for it";

    EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), "In");
    EXPECT_TRUE(office.logRows().empty()) << "the log's row went with the roster's";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Homes, StatusChangeProcesses, tarnbeck::test::bothHomes, tarnbeck::test::homeName);
