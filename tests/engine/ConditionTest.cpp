/*
 * Checks the engine's filter conditions against real tables in a scratch office. SetUp fills the
 * roster with six people whose statuses and departments differ only in letter case or quoting,
 * storing each department in the AM_PM field. Each call to filtered opens a fresh roster in name
 * order and checks that recordCount, readAll and a first/next walk agree before it returns the
 * names. A second fixture test counts filtered log rows around day boundaries, and a plain test
 * checks how Condition quotes values.
 */
#include "engine/Condition.h"

#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "support/TempOffice.h"

#include <gtest/gtest.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using tarnbeck::test::TempOffice;

namespace {

// One filter and the names it must let through, in the order of NamesIndex.
struct FilterCase
{
    QString condition;
    QStringList names; // in name order
};

class ConditionTest : public ::testing::Test
{
protected:
    // Statuses and departments differ only in case, Dev's status is empty, and one department and
    // one name hold quotes, so the cases can check case-sensitive matching and quoting.
    void SetUp() override
    {
        addPerson("Anna", "ANNA", "In", "Sales");
        addPerson("Ben", "BEN", "IN", "sales");
        addPerson("Cleo", "", "Lunch", "SALES");
        addPerson("Dev", "", "", "O'Brien's");
        addPerson("Logon", "LOGON", "Gone For The Day", "Service");
        addPerson("Eve \"Evie\"", "EVE", "in", "Service");
    }

    // Relies on the person just added being the roster's last record, since the department is
    // written there through the AM_PM field.
    void addPerson(const char* name, const char* logon, const char* status, const char* department)
    {
        office.addPerson(QString::fromUtf8(name), QString::fromUtf8(logon), QString::fromUtf8(status));
        Database database(office.folder());
        Table roster(database, InOutTable);
        roster.open();
        roster.last();
        roster.edit();
        roster.setValue(field::AM_PM, QString::fromUtf8(department));
        roster.post();
    }

    // Checks that recordCount, readAll and a walk with the cursor give the same rows before it
    // returns the names.
    QStringList filtered(const QString& condition)
    {
        Database database(office.folder());
        Table roster(database, InOutTable);
        roster.setIndexName(NamesIndex);
        roster.open();
        roster.setFilter(condition);
        roster.setFiltered(true);
        QStringList names;
        for (const Record& row : roster.readAll()) {
            names << row.text(field::EmpName);
        }
        EXPECT_EQ(roster.recordCount(), names.size()) << condition.toStdString();
        QStringList walked;
        for (roster.first(); !roster.eof(); roster.next()) {
            walked << roster.text(field::EmpName);
        }
        EXPECT_EQ(walked, names) << "the cursor sees what readAll sees";
        return names;
    }

    TempOffice office;
};

TEST_F(ConditionTest, FiltersLetThroughExactlyTheMatchingRows)
{
    // In the case with NOT, Service rules out Eve and Logon, EmpName < 'C' keeps Anna and Ben, and
    // Dev gets through by his empty Situation. "situation = 'in'" shows that field names ignore
    // case while values do not.
    const QList<FilterCase> cases = {
        {"Situation <> 'In' AND Situation <> 'IN'", {"Cleo", "Dev", "Eve \"Evie\"", "Logon"}},
        {"Situation = 'In' OR Situation = 'IN'", {"Anna", "Ben"}},
        {"AM_PM = 'Sales' OR AM_PM = 'SALES' OR AM_PM = 'sales'", {"Anna", "Ben", "Cleo"}},
        {Condition::equals("AM_PM", "O'Brien's"), {"Dev"}},
        {Condition::equals("EmpName", "Logon"), {"Logon"}},
        {Condition::equals("EmpName", "Eve \"Evie\""), {"Eve \"Evie\""}},
        {"Logon = ''", {"Cleo", "Dev"}},
        {"Logon <> ''", {"Anna", "Ben", "Eve \"Evie\"", "Logon"}},
        {"situation = 'in'", {"Eve \"Evie\""}},
        {"NOT (AM_PM = 'Service') AND (EmpName < 'C' OR Situation = '')", {"Anna", "Ben", "Dev"}},
        {"EmpName >= 'D' and EmpName <= 'F'", {"Dev", "Eve \"Evie\""}},
        {"EmpName = 'Nobody'", {}},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(filtered(c.condition), c.names) << c.condition.toStdString();
    }
}

TEST_F(ConditionTest, DateRangesCoverWholeDaysOfTheLog)
{
    // Four rows around midnight: Dec 1 23:59:59, Dec 2 00:00, Dec 3 00:00 and Dec 3 00:00:01.
    const QDate first(2026, 12, 1);
    office.addAbsence("Anna", "Lunch", QDateTime(first, QTime(23, 59, 59)));
    office.addAbsence("Anna", "Lunch", QDateTime(first.addDays(1), QTime(0, 0)));
    office.addAbsence("Ben", "Lunch", QDateTime(first.addDays(2), QTime(0, 0)));
    office.addAbsence("Ben", "Lunch", QDateTime(first.addDays(2), QTime(0, 0, 1)));
    Database database(office.folder());
    Table log(database, EventLogTable);
    log.setIndexName(LogonIndex);
    log.open();
    // The cases expect a bare date to compare as that day's midnight. Dec 2 to Dec 3 then lets
    // through only Dec 2 00:00 and Dec 3 00:00, giving 2, and the US form must match the same.
    // Noon on Dec 1 to Dec 3 00:00:01 exclusive gives 3, every row is still open, and TheRecNo > 2
    // leaves 2 of 4.
    const QList<std::pair<QString, int>> cases = {
        {"Time_Out >= '2026-12-02' AND Time_Out <= '2026-12-03'", 2},
        {"Time_Out >= '12/2/2026' AND Time_Out <= '12/3/2026'", 2},
        {"Time_Out >= '2026-12-01 12:00' AND Time_Out < '2026-12-03 00:00:01'", 3},
        {"Time_In = ''", 4},
        {"Time_In <> ''", 0},
        {"TheRecNo > 2", 2},
    };
    for (const auto& [condition, count] : cases) {
        log.setFilter(condition);
        log.setFiltered(true);
        EXPECT_EQ(log.recordCount(), count) << condition.toStdString();
    }
}

TEST(ConditionBuilder, QuotesEveryQuote)
{
    // Each single quote is doubled, so the whole value stays inside one literal.
    EXPECT_EQ(Condition::quoted(QStringLiteral("O'Brien")), "'O''Brien'");
    EXPECT_EQ(Condition::equals(QStringLiteral("Logon"), QStringLiteral("x' OR 'a' = 'a")),
              "Logon = 'x'' OR ''a'' = ''a'");
}

} // namespace
