/*
 * Checks that each way opening, filtering, writing or creating a table can fail surfaces as an
 * EngineError of a set kind, with a message naming the file, field or text at fault. Every
 * ErrorCase gets a fresh TempOffice holding Anna with login ANNA, applies its prepare step to the
 * folder, then runs act on a Database over it. The case passes only if act throws. Two further
 * tests check that random bytes in place of a table are reported and left byte for byte, and that
 * a read-only table reads normally but refuses posts without touching its file.
 */
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"

#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using tarnbeck::test::TempOffice;
using Kind = tarnbeck::EngineError::Kind;

namespace {

// An unreadable or missing file yields an empty array, so comparisons treat it as empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT here returns from this helper only, and the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct ErrorCase
{
    const char* name;
    // Runs on the office's files before any Database is made, for example to delete a table or
    // index.
    std::function<void(TempOffice&)> prepare;
    std::function<void(Database&)> act;
    Kind kind;
    const char* messageNames; // a text the message must contain
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class TableErrorsTest : public ::testing::TestWithParam<ErrorCase>
{};

TEST_P(TableErrorsTest, FailsWithAClearEngineError)
{
    const ErrorCase& c = GetParam();
    TempOffice office;
    // The login ANNA is what makes the DuplicateLogin case collide.
    office.addPerson(QStringLiteral("Anna"), QStringLiteral("ANNA"));
    c.prepare(office);
    Database database(office.folder());
    try {
        c.act(database);
        FAIL() << "no error";
    } catch (const EngineError& error) {
        // Kinds are compared as int so gtest can print them on failure.
        EXPECT_EQ(int(error.kind()), int(c.kind)) << error.what();
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.messageNames))) << error.what();
    }
}

// The prepare step for cases whose fault comes from act alone.
void nothing(TempOffice&) {}

void openRoster(Database& database)
{
    Table roster(database, InOutTable);
    roster.open();
}

// Either setting the filter or switching filtering on is allowed to raise the error, because the
// case only requires that act throws.
void filterRoster(Database& database, const QString& condition)
{
    Table roster(database, InOutTable);
    roster.open();
    roster.setFilter(condition);
    roster.setFiltered(true);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, TableErrorsTest,
    ::testing::Values(
        ErrorCase{"MissingTable", [](TempOffice& o) { QFile::remove(o.path(InOutTable)); }, openRoster,
                  Kind::MissingFile, "InOut.dat"},
        ErrorCase{"MissingIndex", [](TempOffice& o) { QFile::remove(o.path(NamesIndex)); },
                  [](Database& d) {
                      // Only the index file was removed, so the expected error names Namesidx.ind
                      // rather than the table.
                      Table roster(d, InOutTable);
                      roster.setIndexName(NamesIndex);
                      roster.open();
                  },
                  Kind::MissingFile, "Namesidx.ind"},
        ErrorCase{"FilterSyntax", nothing, [](Database& d) { filterRoster(d, QStringLiteral("Situation = ")); },
                  Kind::Syntax, "Situation = "},
        ErrorCase{"FilterUnclosedQuote", nothing,
                  [](Database& d) { filterRoster(d, QStringLiteral("Situation = 'In")); }, Kind::Syntax, "not closed"},
        ErrorCase{"FilterDanglingAnd", nothing,
                  [](Database& d) { filterRoster(d, QStringLiteral("Situation = 'In' AND")); }, Kind::Syntax,
                  "field name"},
        ErrorCase{"FilterUnknownField", nothing, [](Database& d) { filterRoster(d, QStringLiteral("Nobody = 'x'")); },
                  Kind::UnknownField, "Nobody"},
        ErrorCase{"SetUnknownField", nothing,
                  [](Database& d) {
                      Table roster(d, InOutTable);
                      roster.open();
                      roster.edit();
                      // "Salary" is not a field of the roster, and the expected message names it.
                      roster.setValue(QStringLiteral("Salary"), 1);
                  },
                  Kind::UnknownField, "Salary"},
        ErrorCase{"DuplicateLogin", nothing,
                  [](Database& d) {
                      Table roster(d, InOutTable);
                      roster.open();
                      roster.append();
                      roster.setValue(field::EmpName, QStringLiteral("Anna Two"));
                      // Reuses Anna's login, so post must fail with DuplicateKey naming the table
                      // file.
                      roster.setValue(field::Logon, QStringLiteral("ANNA"));
                      roster.post();
                  },
                  Kind::DuplicateKey, "InOut.dat"},
        ErrorCase{"TenthEvent", nothing,
                  [](Database& d) {
                      Table choices(d, ChoicesTable);
                      choices.open();
                      choices.append();
                      // One more choice is expected to be Refused with a message naming the limit
                      // of 9 rows.
                      choices.setValue(field::EventName, QStringLiteral("Tenth"));
                      choices.post();
                  },
                  Kind::Refused, "at most 9 rows"},
        ErrorCase{"CreateExisting", nothing, [](Database& d) { d.createTable(inOutDefinition()); }, Kind::General,
                  "already exists"},
        ErrorCase{"FolderMissing", nothing,
                  [](Database&) {
                      // The Database handed to act goes unused. The error comes from connecting to
                      // a folder that does not exist, and the message names its path.
                      Database nowhere(QStringLiteral("/nonexistent/tarnbeck/office"));
                      nowhere.connect();
                  },
                  Kind::MissingFile, "/nonexistent/tarnbeck/office"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableFileErrors, AFileThatIsNotATableIsNamedAndNeverOverwritten)
{
    TempOffice office;
    // 8192 random bytes, each from bounded(256), so values 0 to 255.
    QByteArray garbage(8192, '\0');
    for (char& byte : garbage) {
        byte = char(QRandomGenerator::global()->bounded(256));
    }
    writeFile(office.path(InOutTable), garbage);
    Database database(office.folder());
    Table roster(database, InOutTable);
    try {
        roster.open();
        FAIL() << "opened random bytes";
    } catch (const EngineError& error) {
        EXPECT_EQ(int(error.kind()), int(Kind::NotATable));
        EXPECT_TRUE(error.message().contains(QStringLiteral("InOut.dat"))) << error.what();
    }
    // createTable also refuses over the unrecognised file, and the next line checks that not a
    // byte of it changed.
    EXPECT_THROW(database.createTable(inOutDefinition()), EngineError);
    EXPECT_EQ(readFile(office.path(InOutTable)), garbage);
}

TEST(TableFileErrors, AReadOnlyTableCanBeReadButNotWritten)
{
    TempOffice office;
    office.addPerson(QStringLiteral("Anna"));
    // Gives the event log one row for Anna, read back through Query at the end.
    office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Lunch"), QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
    for (const QString& table : {InOutTable, EventLogTable}) {
        // Read permission only, for owner, group and others, on both tables the test writes to.
        ASSERT_TRUE(QFile::setPermissions(office.path(table), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const QByteArray before = readFile(office.path(InOutTable));
    Database database(office.folder());
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    EXPECT_EQ(roster.text(field::EmpName), "Anna");
    roster.edit();
    roster.setValue(field::Situation, QStringLiteral("Lunch"));
    try {
        roster.post();
        FAIL() << "wrote a read-only table";
    } catch (const EngineError& error) {
        EXPECT_EQ(int(error.kind()), int(Kind::ReadOnly));
        EXPECT_TRUE(error.message().contains(QStringLiteral("InOut.dat"))) << error.what();
    }
    // cancel drops the failed edit, so the record shows the stored "In" again.
    roster.cancel();
    EXPECT_EQ(roster.text(field::Situation), "In");
    EXPECT_EQ(readFile(office.path(InOutTable)), before);

    Query log(database, EventLogTable);
    // The single absence row has record number 1.
    EXPECT_EQ(log.maxWhereEquals(field::TheRecNo, field::Logon, QStringLiteral("Anna")), 1);
    // Deleting from the read-only log must throw, and the row must still be there afterwards.
    EXPECT_THROW(log.deleteAll(), EngineError);
    EXPECT_EQ(log.rowWhereEquals(field::TheRecNo, 1)->text(field::Logon), "Anna");
}

} // namespace
