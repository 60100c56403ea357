/*
 * These tests drive a Table handle as a cursor over an office's files, both in a local home and on
 * a server, as chosen by the suite's parameter. Each test builds its office through the fixture,
 * opens handles on the fixture's database, and checks the outcome through the handle, a second
 * handle, a second Database that stands for another program, or a direct SQLite connection to the
 * file. Checks that concern the files themselves skip on the server. Across the tests, a filter
 * and a record limit survive a change of order but not a close or disconnect.
 */
#include "engine/Table.h"

#include "engine/Condition.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"

#include <QFile>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using tarnbeck::test::TempOffice;

namespace {

// Moves the table's own cursor from first to eof, so the handle is left at eof when the function
// returns.
QStringList namesInOrder(Table& table)
{
    QStringList names;
    for (table.first(); !table.eof(); table.next()) {
        names << table.text(field::EmpName);
    }
    return names;
}

class TableTest : public tarnbeck::test::OfficeTest
{
protected:
    // Built from the office folder, so it relies on the fixture's office being constructed first,
    // as base members are.
    Database database{office.folder()};
};

TEST_P(TableTest, RosterFollowsTheNameIndexBothWaysAndLocatesWholeValuesWithCase)
{
    for (const char* name : {"charlie", "Alice", "bob", "Bob", "Dora"}) {
        office.addPerson(QString::fromUtf8(name));
    }
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    // The name index compares without case: "bob" and "Bob" both fall between Alice and charlie,
    // in the order they were added.
    EXPECT_EQ(namesInOrder(roster), (QStringList{"Alice", "bob", "Bob", "charlie", "Dora"}));

    QStringList backwards;
    for (roster.last(); !roster.bof(); roster.prior()) {
        backwards << roster.text(field::EmpName);
    }
    EXPECT_EQ(backwards, (QStringList{"Dora", "charlie", "Bob", "bob", "Alice"}));

    // Locate matches the whole value with its case, so "BOB" and the prefix "Bo" both fail below.
    ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Bob")));
    EXPECT_EQ(roster.text(field::EmpName), "Bob");
    EXPECT_FALSE(roster.locate(field::EmpName, QStringLiteral("BOB")));
    EXPECT_FALSE(roster.locate(field::EmpName, QStringLiteral("Bo")));
    EXPECT_EQ(roster.text(field::EmpName), "Bob") << "a failed locate keeps the position";
    EXPECT_EQ(roster.recordCount(), 5);

    Table stored(database, InOutTable);
    stored.open();
    // With no index set, the walk gives the order the rows were added in.
    EXPECT_EQ(namesInOrder(stored), (QStringList{"charlie", "Alice", "bob", "Bob", "Dora"}));
}

TEST_P(TableTest, PostWritesOnlyTheFieldsThatTheHandleChanged)
{
    office.addPerson(QStringLiteral("Alice"));
    // A second Database on the same folder acts as another program. Both handles edit the same row
    // before either posts, so the second post would undo "Lunch" if it wrote every field.
    Database otherProgram(office.folder());
    Table first(database, InOutTable);
    Table second(otherProgram, InOutTable);
    first.open();
    second.open();

    first.edit();
    first.setValue(field::Situation, QStringLiteral("Lunch"));
    second.edit();
    second.setValue(field::Job_Site, QStringLiteral("At the dentist"));
    first.post();
    second.post();

    const Record row = office.person(QStringLiteral("Alice"));
    EXPECT_EQ(row.text(field::Situation), "Lunch");
    EXPECT_EQ(row.text(field::Job_Site), "At the dentist");
    EXPECT_EQ(second.text(field::Situation), "Lunch") << "a post reads the whole row back";
}

TEST_P(TableTest, TextIsCutToItsWidthInCharactersNeverSplittingOne)
{
    struct Case
    {
        QString table;
        QString field;
        QString written;
        QString stored;
    };
    const QString thirty = QStringLiteral("Bartholomew Fitzgerald-Smyth");
    const QString hundred = QString(100, QLatin1Char('n'));
    // The cut is counted in characters, so a surrogate pair counts as one. For Cell_Phone, 11
    // phones and 2 faces make 13 characters, 12 are kept, and the last face stays whole. For
    // EmpName, 30 characters are written and 25 are kept.
    const QList<Case> cases = {
        {InOutTable, field::EmpName, thirty + "xx", thirty.left(25)},
        {InOutTable, field::Back_At, QStringLiteral("10:30 a.m."), QStringLiteral("10:30 a.")},
        {InOutTable, field::Job_Site, hundred, hundred},
        {InOutTable, field::AM_PM, QStringLiteral("Ærøskøbing Dept"), QStringLiteral("Ærøskøbing")},
        {InOutTable, field::Cell_Phone, QStringLiteral("☎☎☎☎☎☎☎☎☎☎☎😀😀"), QStringLiteral("☎☎☎☎☎☎☎☎☎☎☎😀")},
        {InOutTable, field::Situation, QStringLiteral("😀").repeated(18), QStringLiteral("😀").repeated(17)},
        {EventLogTable, field::Job_Site, hundred, hundred.left(35)},
        {ChoicesTable, field::EventName, QStringLiteral("Working From Home"), QStringLiteral("Working From Hom")},
    };
    // Emptying the choices table first makes reread.last() below land on the row this case
    // appended.
    if (onServer()) {
        Query(database, ChoicesTable).deleteAll();
    } else {
        QFile::remove(office.path(ChoicesTable));
        database.createTable(choicesDefinition());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE((c.table + " " + c.field).toStdString());
        Table table(database, c.table);
        table.open();
        ASSERT_TRUE(table.append());
        table.setValue(c.field, c.written);
        // The cut happens in setValue, before post, so the buffer already holds the stored value.
        EXPECT_EQ(table.text(c.field), c.stored) << "the buffer holds what will be stored";
        table.post();
        Table reread(database, c.table);
        reread.open();
        reread.last();
        EXPECT_EQ(reread.text(c.field), c.stored);
    }
}

TEST_P(TableTest, RecordNumbersGrowAndAreNeverReused)
{
    Table log(database, EventLogTable);
    log.open();
    qint64 highest = 0;
    for (int i = 0; i < 3; ++i) {
        log.append();
        log.setValue(field::Logon, QStringLiteral("Alice %1").arg(i)); // one open absence each
        log.post();
        EXPECT_GT(log.value(field::TheRecNo).toLongLong(), highest);
        highest = log.value(field::TheRecNo).toLongLong();
    }
    // Deletes the row just posted, which has the highest number, so the next append shows that a
    // freed top number is not given out again.
    log.deleteRecord();
    log.append();
    log.setValue(field::Logon, QStringLiteral("Bob"));
    log.post();
    EXPECT_GT(log.value(field::TheRecNo).toLongLong(), highest);
    highest = log.value(field::TheRecNo).toLongLong();

    // Emptying the table does not restart the numbering either.
    log.emptyTable();
    EXPECT_TRUE(log.isEmpty());
    log.append();
    log.post();
    EXPECT_GT(log.value(field::TheRecNo).toLongLong(), highest);
}

TEST_P(TableTest, MoreRowsThanCountsTheRowsNotTheirNumbers)
{
    Table log(database, EventLogTable);
    log.open();
    EXPECT_TRUE(log.isEmpty());
    for (int i = 1; i <= 12; ++i) {
        log.append();
        log.setValue(field::Logon, i % 3 == 0 ? QStringLiteral("Ann") : QStringLiteral("Bo"));
        log.setValue(field::Time_In, QDateTime(QDate(2026, 12, 9), QTime(9, i))); // closed: many a person
        log.post();
    }
    // Rows 2 to 8 gone: rows 1, 9, 10, 11 and 12 are left, numbered across a span of twelve.
    ASSERT_TRUE(log.gotoRecord(log.highestRecordId() - 10));
    for (int i = 0; i < 7; ++i) {
        log.deleteRecord();
    }
    ASSERT_EQ(log.recordCount(), 5);
    struct Case
    {
        QString filter;
        int than;
        bool more;
    };
    // The five rows left are numbered across twelve, so asking whether there are more than 11 must
    // give false. Bo has 3 rows, so 2 gives true and 3 gives false. Ann has 2 rows, so 0 gives
    // true and 2 gives false.
    for (const Case& c : {Case{{}, 4, true}, Case{{}, 5, false}, Case{{}, 11, false}, Case{{}, 12, false},
                          Case{Condition::equals(field::Logon, QStringLiteral("Bo")), 2, true},
                          Case{Condition::equals(field::Logon, QStringLiteral("Bo")), 3, false},
                          Case{Condition::equals(field::Logon, QStringLiteral("Ann")), 0, true},
                          Case{Condition::equals(field::Logon, QStringLiteral("Ann")), 2, false}}) {
        SCOPED_TRACE(c.filter.toStdString() + " than " + std::to_string(c.than));
        log.setFilter(c.filter);
        log.setFiltered(!c.filter.isEmpty());
        EXPECT_EQ(log.hasMoreRowsThan(c.than), c.more);
    }
    log.emptyTable();
    EXPECT_TRUE(log.isEmpty());
}

TEST_P(TableTest, AppendEditCancelAndDeleteMoveTheCursorSensibly)
{
    for (const char* name : {"Anna", "Ben", "Cleo"}) {
        office.addPerson(QString::fromUtf8(name));
    }
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();

    ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Ben")));
    roster.edit();
    roster.setValue(field::Situation, QStringLiteral("Lunch"));
    roster.cancel();
    // Cancel drops the edited buffer, and the stored "In" shows again.
    EXPECT_EQ(roster.text(field::Situation), "In");

    roster.deleteRecord();
    EXPECT_EQ(roster.text(field::EmpName), "Cleo") << "the next row becomes current";
    roster.deleteRecord();
    EXPECT_EQ(roster.text(field::EmpName), "Anna") << "after the last row, the one before";
    roster.deleteRecord();
    EXPECT_TRUE(roster.eof());
    EXPECT_TRUE(roster.isEmpty());
    // With no row left there is nothing to write into, and setValue throws rather than doing
    // nothing.
    EXPECT_THROW(roster.setValue(field::Situation, QStringLiteral("x")), EngineError);
}

TEST_P(TableTest, GuardCancelsAnAppendBeforeItStarts)
{
    Table choices(database, ChoicesTable);
    int asked = 0;
    // The guard runs once, before any row exists. Its false makes append return false, leaves the
    // handle browsing, and keeps the count at nine.
    choices.setBeforeInsert([&asked] {
        ++asked;
        return false;
    });
    choices.open();
    EXPECT_FALSE(choices.append());
    EXPECT_EQ(choices.state(), Table::State::Browse);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(choices.recordCount(), 9);
}

TEST_P(TableTest, IndexFilesCanBeAddedAndRebuiltAndTheirOrderIsReal)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    const QDateTime morning(QDate(2026, 12, 9), QTime(9, 0));
    // Going by the expected order, the second time is what the InIndex sorts on: Anna's 600
    // seconds come before Cleo's 3600, and Ben, given only one time, has none.
    office.addAbsence(QStringLiteral("Cleo"), QStringLiteral("Lunch"), morning, morning.addSecs(3600));
    office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Lunch"), morning.addSecs(60), morning.addSecs(600));
    office.addAbsence(QStringLiteral("Ben"), QStringLiteral("Lunch"), morning.addSecs(120));

    // With the index file gone, opening by that index throws and leaves the handle closed.
    ASSERT_TRUE(QFile::remove(office.path(InIndex)));
    Table log(database, EventLogTable);
    log.setIndexName(InIndex);
    EXPECT_THROW(log.open(), EngineError);
    EXPECT_FALSE(log.isOpen());

    log.addIndex(InIndex, field::Time_In);
    log.rebuildIndex(InIndex);
    EXPECT_TRUE(QFile::exists(office.path(InIndex)));
    log.open();
    QStringList order;
    for (log.first(); !log.eof(); log.next()) {
        order << log.text(field::Logon);
    }
    EXPECT_EQ(order, (QStringList{"Ben", "Anna", "Cleo"})) << "empty Time_In first, then by time";

    SQLite::Database direct(office.path(EventLogTable).toStdString());
    // Column 3 of EXPLAIN QUERY PLAN holds the plan's detail text. Finding the index name in it
    // shows that the order comes from a real SQLite index.
    SQLite::Statement explain(direct, "EXPLAIN QUERY PLAN SELECT rowid FROM EventLog ORDER BY Time_In, rowid");
    std::string plan;
    while (explain.executeStep()) {
        plan += explain.getColumn(3).getString();
    }
    EXPECT_NE(plan.find("ix_inidx_ind"), std::string::npos) << plan;
}

TEST_P(TableTest, AnIndexFileChangedSinceItWasLastReadIsReadAgain)
{
    if (onServer()) {
        GTEST_SKIP() << "about the index files themselves";
    }
    const QDateTime morning(QDate(2026, 12, 9), QTime(9, 0));
    office.addAbsence(QStringLiteral("Cleo"), QStringLiteral("Lunch"), morning, morning.addSecs(3600));
    office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Lunch"), morning.addSecs(60), morning.addSecs(600));
    office.addAbsence(QStringLiteral("Ben"), QStringLiteral("Lunch"), morning.addSecs(120));
    // Builds the whole text of an index file for EventLog on the given field. Logon and Time_In
    // give different orders, so each change of the file is visible in the walk.
    const auto indexFileFor = [](const char* field) {
        return QByteArrayLiteral("Tarnbeck index 1\ntable=EventLog.dat\nfield=") + field + '\n';
    };
    // A fresh handle for each walk, so every call opens and reads the index file again. The open
    // leaves the cursor on the first row, which is why the loop does not call first().
    const auto namesInLogOrder = [this] {
        Table log(database, EventLogTable);
        log.setIndexName(LogonIndex);
        log.open();
        QStringList names;
        for (; !log.eof(); log.next()) {
            names << log.text(field::Logon);
        }
        return names;
    };
    QThread::sleep(2); // the file set up with the office has settled: it is remembered once read
    EXPECT_EQ(namesInLogOrder(), (QStringList{"Anna", "Ben", "Cleo"}));

    QFile inPlace(office.path(LogonIndex));
    ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate));
    inPlace.write(indexFileFor("Time_In"));
    inPlace.close();
    // Now ordered by Time_In, which gives the same order as the InIndex test: Ben with no time
    // first.
    EXPECT_EQ(namesInLogOrder(), (QStringList{"Ben", "Anna", "Cleo"})) << "rewritten in place";

    QFile replacement(office.path(LogonIndex) + QStringLiteral(".new"));
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.write(indexFileFor("Logon"));
    replacement.close();
    ASSERT_TRUE(QFile::remove(office.path(LogonIndex)));
    // A new file renamed into place, rather than the old file rewritten, must also be noticed.
    ASSERT_TRUE(replacement.rename(office.path(LogonIndex)));
    EXPECT_EQ(namesInLogOrder(), (QStringList{"Anna", "Ben", "Cleo"})) << "replaced by another file";

    ASSERT_TRUE(QFile::remove(office.path(LogonIndex)));
    EXPECT_THROW(namesInLogOrder(), EngineError) << "removed";
}

TEST_P(TableTest, FileNamesAreMatchedWithoutRegardToCase)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    office.addPerson(QStringLiteral("Anna"));
    // The files are renamed to upper case on disk, while the handle asks for other mixes of case.
    // Lookup, fileExists and isTableOpenAnywhere all have to match regardless of case.
    ASSERT_TRUE(QFile::rename(office.path(InOutTable), office.path(QStringLiteral("INOUT.DAT"))));
    ASSERT_TRUE(QFile::rename(office.path(NamesIndex), office.path(QStringLiteral("NAMESIDX.IND"))));
    Table roster(database, QStringLiteral("inout.dat"));
    roster.setIndexName(QStringLiteral("namesIDX.ind"));
    roster.open();
    EXPECT_EQ(roster.text(field::EmpName), "Anna");
    EXPECT_TRUE(database.fileExists(QStringLiteral("InOut.dat")));
    EXPECT_TRUE(database.isTableOpenAnywhere(QStringLiteral("InOut.dat")));
    EXPECT_TRUE(QFile::exists(office.path(QStringLiteral("INOUT.net"))));
}

TEST_P(TableTest, DisconnectLetsGoOfEveryTable)
{
    Table roster(database, InOutTable);
    roster.open();
    Query lookup(database, EventLogTable);
    // The log is empty, so there is no maximum. The lookup is here so that a Query, and not only a
    // Table, holds EventLog open.
    EXPECT_FALSE(lookup.maxWhereEquals(field::TheRecNo, field::Logon, QStringLiteral("Anna")).has_value());
    EXPECT_TRUE(database.isTableOpenAnywhere(InOutTable));
    EXPECT_TRUE(database.isTableOpenAnywhere(EventLogTable));

    // Disconnect closes tables opened by Table handles and by Query lookups alike.
    database.disconnect();
    EXPECT_FALSE(roster.isOpen());
    EXPECT_FALSE(database.isTableOpenAnywhere(InOutTable));
    EXPECT_FALSE(database.isTableOpenAnywhere(EventLogTable));
}

TEST_P(TableTest, ClosingATableForgetsItsFilter)
{
    office.addPerson(QStringLiteral("Anna"));
    office.addPerson(QStringLiteral("Bob"));
    Table roster(database, InOutTable);
    roster.open();
    roster.setFilter(QStringLiteral("EmpName = 'Anna'"));
    roster.setFiltered(true);
    EXPECT_EQ(namesInOrder(roster), (QStringList{"Anna"}));

    roster.close();
    EXPECT_FALSE(roster.filtered());
    EXPECT_TRUE(roster.filter().isEmpty());
    roster.open();
    EXPECT_EQ(namesInOrder(roster), (QStringList{"Anna", "Bob"}));

    roster.setFilter(QStringLiteral("EmpName = 'Bob'"));
    roster.setFiltered(true);
    // Changing the index on an open handle keeps the filter, unlike closing.
    roster.setIndexName(NamesIndex);
    EXPECT_EQ(namesInOrder(roster), (QStringList{"Bob"})) << "another order for the same use keeps the filter";
    database.disconnect();
    database.connect();
    roster.open();
    EXPECT_EQ(namesInOrder(roster), (QStringList{"Anna", "Bob"})) << "a disconnect closes, and so forgets, too";
}

TEST_P(TableTest, RefreshSeesOtherProgramsChangesAndCostsNothingWithoutThem)
{
    office.addPerson(QStringLiteral("Anna"));
    office.addPerson(QStringLiteral("Ben"));
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Ben")));
    // With no outside change, refresh reports false.
    EXPECT_FALSE(roster.refresh());

    {
        // Scoped so that the other program's database is gone before roster refreshes.
        Database otherProgram(office.folder());
        Table other(otherProgram, InOutTable);
        other.open();
        ASSERT_TRUE(other.locate(field::EmpName, QStringLiteral("Ben")));
        other.edit();
        other.setValue(field::Situation, QStringLiteral("Lunch"));
        other.post();
    }
    // The handle's buffer stays stale until refresh is called. Refresh then reports true and
    // rereads the row without moving off Ben.
    EXPECT_EQ(roster.text(field::Situation), "In");
    EXPECT_TRUE(roster.refresh());
    EXPECT_EQ(roster.text(field::Situation), "Lunch");
    EXPECT_EQ(roster.text(field::EmpName), "Ben") << "the current row stays current";
}

TEST_P(TableTest, EveryOpenPutsTheFileBackInRollbackJournalMode)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    {
        SQLite::Database direct(office.path(InOutTable).toStdString(), SQLite::OPEN_READWRITE);
        // Put the file in WAL mode behind the engine's back, so the open below has to change it
        // back.
        direct.exec("PRAGMA journal_mode=WAL");
    }
    {
        Table roster(database, InOutTable);
        roster.open();
    }
    SQLite::Database direct(office.path(InOutTable).toStdString());
    // "delete" is the name SQLite reports for its default rollback journal mode, and no -wal file
    // may remain.
    EXPECT_EQ(direct.execAndGet("PRAGMA journal_mode").getString(), "delete");
    EXPECT_FALSE(QFile::exists(office.path(QStringLiteral("InOut.dat-wal"))));
}

} // namespace

namespace {

// Keys that another tool may have written and that do not read back as stored: longer than the
// field, bytes that are not UTF-8, a NUL inside, a blob; with ordinary names before and after.
const char* const oddKeys[] = {"'Aaron'",
                               "'Mona Lisa Gherardini del Giocondo von Florenz'",
                               "CAST(x'4dc3ff41' AS TEXT)",
                               "CAST(x'4d6f00416e6e' AS TEXT)",
                               "x'4d6f6e6100ff'",
                               "'mona'",
                               "NULL",
                               "'Zed'"};

// Stops after limit + 1 steps, so a walk that loops or repeats rows shows up as a count above the
// limit instead of hanging.
int walkLength(Table& table, int limit)
{
    int steps = 0;
    for (table.first(); !table.eof() && steps <= limit; table.next()) {
        ++steps;
    }
    return steps;
}

} // namespace

TEST_P(TableTest, WalksInIndexOrderEndWhateverTheStoredKeysHold)
{
    if (onServer()) {
        GTEST_SKIP() << "about the table files themselves";
    }
    const int count = int(std::size(oddKeys));
    {
        SQLite::Database direct(office.path(InOutTable).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Database log(office.path(EventLogTable).toStdString(), SQLite::OPEN_READWRITE);
        for (const char* key : oddKeys) {
            // The keys are spliced into the SQL as expressions, so each one is stored exactly as
            // written, with no cut to the field's width.
            direct.exec(std::string("INSERT INTO InOut (EmpName, Situation) VALUES (") + key + ", 'In')");
            log.exec(std::string("INSERT INTO EventLog (Logon, Situation) VALUES (") + key + ", 'Lunch')");
        }
    }
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    EXPECT_EQ(walkLength(roster, count), count);

    int backwards = 0;
    for (roster.last(); !roster.bof() && backwards <= count; roster.prior()) {
        ++backwards;
    }
    EXPECT_EQ(backwards, count);

    // A post through the handle (the row's key untouched) and the walk goes on past that row.
    int steps = 0;
    // Each post reads its row back. The walk must still move on from that row and end after every
    // row, not stall or start over.
    for (roster.first(); !roster.eof() && steps <= count; roster.next()) {
        roster.edit();
        roster.setValue(field::Situation, QStringLiteral("Gone For The Day"));
        roster.post();
        ++steps;
    }
    EXPECT_EQ(steps, count);

    Table log(database, EventLogTable);
    log.setIndexName(LogonIndex);
    log.open();
    EXPECT_EQ(walkLength(log, count), count);
    // Every EventLog row the test inserted carries 'Lunch', so the filtered walk must cover the
    // same count.
    log.setFilter(QStringLiteral("Situation = 'Lunch'"));
    log.setFiltered(true);
    EXPECT_EQ(walkLength(log, count), count);
}

// Runs every TableTest once for each home, named by homeName.
INSTANTIATE_TEST_SUITE_P(Homes, TableTest, tarnbeck::test::bothHomes, tarnbeck::test::homeName);
