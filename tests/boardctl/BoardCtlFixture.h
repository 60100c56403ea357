#pragma once

// A small office of three people, and boardctl run on it as a real process, the way a script runs it.

#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"

namespace tarnbeck::test {

// A name with every character that quoting gets wrong.
inline const QString awkward = QStringLiteral("Zoë O'Hara; 100%_sure \"Z\"");

inline ProgramOutcome boardctl(const QString& folder, const QStringList& arguments)
{
    return runIn(folder, QStringLiteral(TARNBECK_BOARDCTL), arguments);
}

class BoardCtlTest : public OfficeTest
{
protected:
    void SetUp() override
    {
        OfficeTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        office.addPerson("Anna", "ANNA");
        office.addPerson("Bob Smith", "BOB", "Lunch", "At the bank");
        office.addPerson(awkward, "ZOE");
        setDepartment("Anna", "O'Brien's");
        setDepartment("Bob Smith", "sales");
    }

    void setDepartment(const QString& name, const QString& department)
    {
        Database database(office.folder());
        Table roster(database, board::InOutTable);
        roster.open();
        ASSERT_TRUE(roster.locate(board::field::EmpName, name));
        roster.edit();
        roster.setValue(board::field::AM_PM, department);
        roster.post();
    }

    ProgramOutcome run(const QStringList& arguments) { return boardctl(office.folder(), arguments); }
};

} // namespace tarnbeck::test
