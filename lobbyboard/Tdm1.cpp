/*
 * Opens and holds the receptionist's table handles over two connections to one folder, and builds
 * the status-change operations once the window supplies its hooks. openTables must run before the
 * tables are used; a roster that fails to open gives two messages and throws ProgramMustEnd.
 * useStatusHooks joins the first connection's roster, the second connection's log and the update
 * query; the header's status accessors, except BulkChange, dereference the result unchecked, so it
 * must be called first.
 */
#include "lobbyboard/Tdm1.h"

#include "lobbyboard/LobbyTexts.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/Prompter.h"
#include "shared/ReadOnlyOffice.h"

namespace tarnbeck {

using namespace board;

Tdm1::Tdm1(const QString& folder, Prompter& prompter, const Clock& clock)
    : TdbDatabase1(folder), TdbDatabase2(folder), mainTblInOut1(TdbDatabase1, InOutTable),
      mainTblEventLog1(TdbDatabase1, EventLogTable), mainTblBackAt(TdbDatabase1, BackAtTable),
      sqlUpDate(TdbDatabase1, EventLogTable), sqlDeleteBlanks(TdbDatabase1, EventLogTable),
      mainTblChoices1(TdbDatabase2, ChoicesTable), choicesTblChoices1(TdbDatabase2, ChoicesTable),
      eventlogTblEventLog1(TdbDatabase2, EventLogTable), eventlogTblInOut1(TdbDatabase2, InOutTable),
      m_prompter(prompter), m_clock(clock)
{
    mainTblInOut1.setIndexName(NamesIndex);
    mainTblEventLog1.setIndexName(LogonIndex);
    eventlogTblEventLog1.setIndexName(LogonIndex);
    // The hook tells the user that there are only nine events and answers false, so the titles
    // editor never starts a tenth row.
    choicesTblChoices1.setBeforeInsert([this] {
        m_prompter.information(lobby::OnlyNineEvents);
        return false;
    });
}

Tdm1::~Tdm1()
{
    TdbDatabase1.disconnect();
}

void Tdm1::openTables()
{
    TdbDatabase1.connect();
    try {
        mainTblInOut1.open();
    } catch (const std::exception&) {
        m_prompter.information(lobby::RosterOpenFailed);
        m_prompter.information(repairAdvice());
        throw ProgramMustEnd{};
    }
    ReadOnlyOffice::tellIfReadOnly(m_prompter, mainTblInOut1.file());
    // Fewer than two roster rows only adds a hint; opening goes on.
    if (mainTblInOut1.recordCount() < 2) {
        m_prompter.information(lobby::AddNamesHint);
    }
    mainTblChoices1.open();
    mainTblBackAt.open();
}

void Tdm1::closeTables()
{
    mainTblInOut1.close();
    mainTblEventLog1.close();
    TdbDatabase1.disconnect();
    TdbDatabase2.disconnect();
}

void Tdm1::useStatusHooks(StatusChangeHooks hooks)
{
    m_statusChanges.emplace(mainTblInOut1, eventlogTblEventLog1, sqlUpDate, m_prompter, m_clock,
                            StatusChangeProfile::receptionist(), std::move(hooks));
}

} // namespace tarnbeck
