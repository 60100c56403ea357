/*
 * Holds the individual user's data module: one database object shared by every table and by the
 * update query, and a status-change engine built over the roster, the log and that query. The
 * constructor gives the engine default hooks that read the first event title straight from the
 * choices table. A window can later pass its own hooks through useStatusHooks.
 */
#include "myboard/Tdm1.h"

#include "shared/BoardTables.h"
#include "widgets/BusyCursor.h"

namespace tarnbeck::my {

using namespace board;

Tdm1::Tdm1(const QString& folder, Prompter& prompter, const Clock& clock)
    : TdbDatabase1(folder), mainTblInOut1(TdbDatabase1, InOutTable), mainTblChoices1(TdbDatabase1, ChoicesTable),
      mainTblEventLog1(TdbDatabase1, EventLogTable), summaryTblInOut1(TdbDatabase1, InOutTable),
      sqlUpdate(TdbDatabase1, EventLogTable), m_prompter(prompter), m_clock(clock)
{
    mainTblEventLog1.setIndexName(LogonIndex);
    StatusChangeHooks hooks;
    hooks.inTitle = [this] { return firstEventTitle(); };
    hooks.restoreNormalCursor = [] { BusyCursor::restoreNormal(); };
    useStatusHooks(std::move(hooks));
}

QString Tdm1::firstEventTitle()
{
    mainTblChoices1.open();
    mainTblChoices1.first();
    return mainTblChoices1.text(field::EventName);
}

Tdm1::~Tdm1()
{
    DataModuleDestroy();
}

void Tdm1::OpenTables()
{
    TdbDatabase1.connect();
    mainTblInOut1.open();
    mainTblChoices1.open();
}

void Tdm1::closeTables()
{
    mainTblChoices1.close();
    mainTblEventLog1.close();
    mainTblInOut1.close();
    TdbDatabase1.disconnect();
}

void Tdm1::DataModuleDestroy()
{
    TdbDatabase1.disconnect();
}

void Tdm1::useStatusHooks(StatusChangeHooks hooks)
{
    // emplace destroys any engine already held and builds a new one, so hooks passed later fully
    // replace the constructor's defaults.
    m_statusChanges.emplace(mainTblInOut1, mainTblEventLog1, sqlUpdate, m_prompter, m_clock,
                            StatusChangeProfile::individualUser(), std::move(hooks));
}

} // namespace tarnbeck::my
