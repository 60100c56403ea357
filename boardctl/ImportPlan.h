#pragma once

#include "boardctl/CsvReader.h"

#include <QList>
#include <QString>
#include <optional>

namespace tarnbeck::ctl {

// A person as the roster holds them (fields as stored) or as a line of the file gives them (fields
// as they will be stored).
struct RosterPerson
{
    qint64 id = 0; // the roster row; 0 for a line of the file
    int line = 0;  // the line of the file; 0 for the roster
    QString name;
    QString login;
    QString department;
    QString phone;
};

// A person of the roster who is on a line of the file and differs from it.
struct PersonUpdate
{
    RosterPerson before;
    RosterPerson after; // the fields the file does not give are as before
    bool nameChanges() const { return before.name != after.name; }
    bool loginChanges() const { return before.login != after.login; }
};

// What an import of a list of people does to the roster: the people of the file that are not on it
// are added; those on it whose fields differ are changed; and those on the roster but not in the
// file are removed when the import removes the missing, and kept otherwise.
//
// A line is the roster person with its log-on name; failing that, the one roster person with its
// name whose own log-on name is on no line of the file (whose log-on name the line changes).
struct ImportPlan
{
    QList<RosterPerson> additions;
    QList<PersonUpdate> updates;
    QList<RosterPerson> missing; // removed or kept, as the import asks
    QList<CsvProblem> problems;  // with any, nothing is done
};

// The plan for `csv` (a header line naming the columns name, login, department and phone; the first
// two are needed) against the people of the roster.
ImportPlan planImport(const CsvText& csv, const QList<RosterPerson>& roster, bool removeMissing);

} // namespace tarnbeck::ctl
