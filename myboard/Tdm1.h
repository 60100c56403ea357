#pragma once

#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "shared/StatusChanges.h"

#include <optional>

namespace tarnbeck {

class Clock;
class Prompter;

namespace my {

// The individual user's data module: one connection to the office folder, the person's roster
// view, the event titles, the history log in the order of its login index, a second roster view
// for the read-only board, and the five status-change operations of this program.
class Tdm1
{
public:
    Tdm1(const QString& folder, Prompter& prompter, const Clock& clock);
    ~Tdm1();
    Tdm1(const Tdm1&) = delete;
    Tdm1& operator=(const Tdm1&) = delete;

    Database TdbDatabase1;
    Table mainTblInOut1;
    Table mainTblChoices1;
    Table mainTblEventLog1;
    Table summaryTblInOut1;
    Query sqlUpdate;

    // Connects and opens the roster and the event titles; throws when any of it fails.
    void OpenTables();
    // Closes the event titles, the log and the roster, and disconnects: no table is held after it.
    void closeTables();
    // Disconnects the database when the program ends.
    void DataModuleDestroy();

    // How the status window takes part in the status changes. Until it says, checking in writes
    // the first event title and the return date is shown nowhere.
    void useStatusHooks(StatusChangeHooks hooks);
    void CollectTheInfo(const QString& title) { m_statusChanges->CollectTheInfo(title); }
    void PostNewRecord(const QString& title) { m_statusChanges->PostNewRecord(title); }
    void EditCurrentRecord(const QString& title, const QString& recNo)
    {
        m_statusChanges->EditCurrentRecord(title, recNo);
    }
    void UpdateInOutTable(const QString& title) { m_statusChanges->UpdateInOutTable(title); }
    void Check_IN() { m_statusChanges->Check_IN(); }

private:
    QString firstEventTitle();

    Prompter& m_prompter;
    const Clock& m_clock;
    std::optional<StatusChanges> m_statusChanges;
};

} // namespace my
} // namespace tarnbeck
