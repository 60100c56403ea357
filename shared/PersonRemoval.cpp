/*
 * Removes the roster's current person, revoking their person web link first when they have a
 * log-on name; someone without one is only deleted.
 */
#include "shared/PersonRemoval.h"

#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/WebLinks.h"

namespace tarnbeck::board {

void removeCurrentPerson(Table& roster)
{
    if (const QString logon = roster.text(field::Logon); !logon.isEmpty()) {
        WebLinks::revoke(roster.database(), WebLinks::Kind::Person, logon);
    }
    roster.deleteRecord();
}

} // namespace tarnbeck::board
