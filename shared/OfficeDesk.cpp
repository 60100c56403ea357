#include "shared/OfficeDesk.h"

#include "shared/BoardTables.h"
#include "shared/EventTitles.h"

namespace tarnbeck {

using namespace board;

namespace {

StatusChangeHooks hooksFor(OfficeDesk& desk)
{
    StatusChangeHooks hooks;
    hooks.inTitle = [&desk] { return desk.titles().constFirst(); };
    return hooks;
}

} // namespace

OfficeDesk::OfficeDesk(const QString& folder, Prompter& prompter, const Clock& clock)
    : database(folder), roster(database, InOutTable), log(database, EventLogTable), lookup(database, EventLogTable),
      choices(database, ChoicesTable),
      changes(roster, log, lookup, prompter, clock, StatusChangeProfile::receptionist(), hooksFor(*this))
{
    roster.setIndexName(NamesIndex);
    log.setIndexName(LogonIndex);
}

QStringList OfficeDesk::titles()
{
    const bool wasOpen = choices.isOpen();
    if (!wasOpen) {
        choices.open();
    }
    QStringList titles = EventTitles::read(choices);
    if (!wasOpen) {
        choices.close();
    }
    return titles;
}

} // namespace tarnbeck
