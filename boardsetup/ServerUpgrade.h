#pragma once

#include "boardsetup/SetupCommands.h"

namespace tarnbeck {
class ServerOffice;
}

namespace tarnbeck::setup {

// What bringing a server office's rules up to date mended.
struct MendedAbsences
{
    int closed = 0; // open absences closed
    int people = 0; // of so many people
};

// Makes the rules of this version hold in the database of `office`, inside one transaction (the
// caller's, when one is under way) that holds off every change to the history meanwhile: where a
// person has several open absences, all but the newest are closed (each at the moment the person's
// next absence began), and then the history keeps at most one open absence per person as a rule of
// its own; a status change is then one call of the office's function (ServerStatusChange), made
// or given this version's body. Changes nothing that already holds.
MendedAbsences bringRulesUpToDate(const ServerOffice& office);
// A line that says what was mended; empty when nothing was.
QString describe(const MendedAbsences& mended);

// The command: brings the database of the server office in `folder`, made by an earlier version,
// up to the rules of this one (bringRulesUpToDate) and says what it mended. Run as the database's
// owner; running it again changes nothing.
int upgradeServerOffice(const QString& folder, const Streams& streams);

} // namespace tarnbeck::setup
