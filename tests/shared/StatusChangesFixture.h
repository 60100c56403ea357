/*
 * Gives each status-change test a temporary office, a roster table ordered by names, an event log
 * ordered by logon, a lookup query on the log, a scripted prompter and a clock fixed at 10:00 on a
 * Wednesday. SetUp builds a StatusChanges on the receptionist profile. use() rebuilds it on any
 * profile, with hooks that count cursor restores and refresh switch-ons and record the return date
 * shown, so tests can read them afterwards. select() positions the roster on a person, rowsOf()
 * reads that person's log rows, and fillLog() bulk-writes old rows belonging to someone else.
 */
#pragma once

// An office with the receptionist's status changes on its roster and history, a scripted prompter
// and a clock that stands still: for the tests of the status changes.

#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"
#include "shared/StatusChanges.h"
#include "support/FakeClock.h"
#include "support/ScriptedPrompter.h"
#include "support/TempOffice.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tarnbeck::test {

// The exact question Check_IN puts as a Yes/No box when the person has notes.
inline const QString notesQuestion = QStringLiteral("Do you wish to have the notes or comments cleared?");
// The clock's day. The return-date cases count their other days from it.
inline const QDate wednesday(2026, 12, 9);

class StatusChangesTest : public ::testing::Test
{
protected:
    // Both index names are set before use() so that the StatusChanges it builds sees the tables
    // already ordered.
    void SetUp() override
    {
        roster.setIndexName(board::NamesIndex);
        log.setIndexName(board::LogonIndex);
        use(StatusChangeProfile::receptionist());
    }

    // Each call replaces the StatusChanges object while the tables, prompter, clock and counters
    // are kept, so counts run on across profile changes. inTitle always answers "In", which
    // becomes the roster's status on check-in.
    void use(const StatusChangeProfile& profile)
    {
        StatusChangeHooks hooks;
        hooks.inTitle = [] { return QStringLiteral("In"); };
        hooks.restoreNormalCursor = [this] { ++cursorRestored; };
        hooks.afterRosterPostFailed = [this] { ++refreshSwitchedOn; };
        hooks.returnDateSet = [this](const QDate& date) { shownReturnDate = date; };
        changes = std::make_unique<StatusChanges>(roster, log, lookup, prompter, clock, profile, hooks);
    }

    // The roster is opened on first use and refreshed every time, so the row found reflects writes
    // made through other tables. A missing name fails the test and prints the name.
    void select(const QString& name)
    {
        if (!roster.isOpen()) {
            roster.open();
        }
        roster.refresh();
        ASSERT_TRUE(roster.locate(board::field::EmpName, name)) << name.toStdString();
    }

    // Reads the stored log through office.logRows, not through the fixture's tables, and keeps
    // only rows whose Logon equals the name exactly.
    std::vector<Record> rowsOf(const QString& name) const
    {
        std::vector<Record> rows;
        for (const Record& row : office.logRows()) {
            if (row.text(board::field::Logon) == name) {
                rows.push_back(row);
            }
        }
        return rows;
    }

    // All rows go in one write transaction committed once at the end. Each row is dated thirty
    // days back and belongs to "Somebody Else", so rowsOf for a tested person never counts them.
    void fillLog(int rows)
    {
        Table filler(database, board::EventLogTable);
        filler.open();
        WriteTransaction transaction(filler.file());
        for (int i = 0; i < rows; ++i) {
            filler.append();
            filler.setValue(board::field::Logon, QStringLiteral("Somebody Else"));
            filler.setValue(board::field::Time_Out, clock.now().addDays(-30));
            filler.setValue(board::field::Time_In, clock.now().addDays(-30));
            filler.post();
        }
        transaction.commit();
    }

    // The order of these members is the order they are built: the database needs the office
    // folder, and the tables and query need the database.
    TempOffice office;
    Database database{office.folder()};
    Table roster{database, board::InOutTable};
    Table log{database, board::EventLogTable};
    Query lookup{database, board::EventLogTable};
    ScriptedPrompter prompter;
    FakeClock clock{QDateTime(wednesday, QTime(10, 0))};
    std::unique_ptr<StatusChanges> changes;
    // Counters and the date written by the hooks set in use().
    int cursorRestored = 0;
    int refreshSwitchedOn = 0;
    QDate shownReturnDate;
};

} // namespace tarnbeck::test
