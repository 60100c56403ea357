/*
 * Puts together an office's handles without a window: one Database, the roster and log tables with
 * their index orders, a lookup query on the log, and a StatusChanges built on them. The In title
 * reaches the changes through a hook that calls titles(), which reads the titles table once per
 * desk. The short constructor swaps the receptionist's failure texts for command-line ones.
 */
#include "shared/OfficeDesk.h"

#include "shared/BoardTables.h"
#include "shared/EventTitles.h"

namespace tarnbeck {

using namespace board;

namespace {

StatusChangeHooks hooksFor(OfficeDesk& desk)
{
    StatusChangeHooks hooks;
    // The hook holds a reference to the desk and reads the titles only when a change asks for the
    // In title. It must not run during construction, because m_titles is built after changes.
    hooks.inTitle = [&desk] { return desk.titles().constFirst(); };
    return hooks;
}

// The receptionist's status changes, reported as a command-line program reports them: what failed,
// in a line of its own, with no window or menu named.
StatusChangeProfile commandLineProfile()
{
    StatusChangeProfile profile = StatusChangeProfile::receptionist();
    profile.collectFailed = QStringLiteral("the history log could not be read for the change; nothing was changed.");
    profile.postNewFailed = QStringLiteral("the absence could not be added to the history log; nothing was changed.");
    // On a command line, no repair advice follows a failure to add the absence.
    profile.repairAdviceAfterPostNewFailure = false;
    profile.updateInOutFailed = QStringLiteral("the person's row of the board could not be written.");
    profile.checkInLogFailed =
        QStringLiteral("the absence in the history log could not be closed; the person was not checked in.");
    profile.checkInRosterFailed = QStringLiteral("the person's row of the board could not be written while checking "
                                                 "them in.");
    return profile;
}

} // namespace

OfficeDesk::OfficeDesk(const QString& folder, Prompter& prompter, const Clock& clock)
    : OfficeDesk(folder, prompter, clock, commandLineProfile())
{}

OfficeDesk::OfficeDesk(const QString& folder, Prompter& prompter, const Clock& clock, StatusChangeProfile profile)
    : database(folder), roster(database, InOutTable), log(database, EventLogTable), lookup(database, EventLogTable),
      changes(roster, log, lookup, prompter, clock, std::move(profile), hooksFor(*this))
{
    // Index orders are set after the members are built, because their initialisers only name the
    // tables.
    roster.setIndexName(NamesIndex);
    log.setIndexName(LogonIndex);
}

QStringList OfficeDesk::titles()
{
    if (!m_titles) {
        m_titles = EventTitles::read(database);
    }
    return *m_titles;
}

} // namespace tarnbeck
