#pragma once

#include <QStringList>

namespace tarnbeck {
class ServerOffice;
}

namespace tarnbeck::setup {

struct OfficeRoles;

// Who may change which rows of a server office's tables, kept by the database itself: the
// receptionists change every row; staff read the board and change only their own roster row
// (the one whose log-on name is their database role, without regard to case), their own history
// (the rows of that person's name) and their own phone link, and nothing of the event titles and
// return times. Row-level security keeps the rows a staff member writes their own, and a row
// trigger refuses, with a message that says so, a change to a row that is not theirs (where row
// security alone would leave it unchanged without a word).
namespace RowRules {

// The statements that give both roles their rights on each of the office's tables and their
// sequences, and make the tables' row rules; for a transaction of the office's owner, once
// every table is made.
QStringList statements(const ServerOffice& office, const OfficeRoles& roles);

} // namespace RowRules

} // namespace tarnbeck::setup
