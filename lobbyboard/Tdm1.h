#pragma once

#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "shared/ProgramMustEnd.h"
#include "shared/StatusChanges.h"

#include <optional>

namespace tarnbeck {

class Clock;
class Prompter;

// The receptionist's data module: two connections to the office folder and every handle through
// which the board reaches the tables, with the status-change operations.
class Tdm1
{
public:
    Tdm1(const QString& folder, Prompter& prompter, const Clock& clock);
    ~Tdm1(); // DataModuleDestroy: disconnects TdbDatabase1

    Database TdbDatabase1;
    Database TdbDatabase2;
    Table mainTblInOut1;
    Table mainTblEventLog1;
    Table mainTblBackAt;
    Query sqlUpDate;
    Query sqlDeleteBlanks;
    Table mainTblChoices1;
    Table choicesTblChoices1;
    Table eventlogTblEventLog1;
    Table eventlogTblInOut1;

    // Opens the tables at start-up; a roster that cannot be opened is reported and ends the program.
    void openTables();
    // Closes the roster and the main log and disconnects both connections.
    void closeTables();

    // The status changes, once the main window has said how it takes part in them.
    void useStatusHooks(StatusChangeHooks hooks);
    StatusChanges& statusChanges() { return *m_statusChanges; }
    void setBulkChange(bool on) { m_statusChanges->setBulkChange(on); }
    bool BulkChange() const { return m_statusChanges && m_statusChanges->bulkChange(); }
    void CollectTheInfo(const QString& title) { m_statusChanges->CollectTheInfo(title); }
    void Check_IN() { m_statusChanges->Check_IN(); }
    void changeEveryone(const QString& from, const QString& to, const std::function<void()>& beforeEach)
    {
        m_statusChanges->changeEveryone(from, to, beforeEach);
    }

    const Clock& clock() const { return m_clock; }

private:
    Prompter& m_prompter;
    const Clock& m_clock;
    std::optional<StatusChanges> m_statusChanges;
};

} // namespace tarnbeck
