#pragma once

#include <QString>
#include <exception>
#include <memory>
#include <optional>

namespace tarnbeck {

class OfficePresence;
class Prompter;
class TableFile;

// An office whose tables this person may read but not change (outside the folder's group, a
// folder that cannot hold the lock files, a folder whose locks do not reach the other computers that
// use it): said once, in plain words, when a program starts, and
// as the one answer to every change refused for that reason. A table file marked read-only is not
// such a case: the programs' own failure texts tell of it.
namespace ReadOnlyOffice {

// Which program tells it: a board, which shows the board it cannot change, or the log-on reminder,
// which shows no board and offers only to check the person back in.
enum class Teller
{
    Board,
    Reminder
};

// Whether this person may read the table but not change it.
bool closedToThisPerson(const TableFile& table);

// The message for a table closed to this person; nothing otherwise.
std::optional<QString> notice(const TableFile& table, Teller teller = Teller::Board);

// The message for a change to a table closed to this person, refused before it was tried.
std::optional<QString> refusedChange(const TableFile& table);

// Shows the notice when the table opened read-only; true when shown.
bool tellIfReadOnly(Prompter& prompter, const TableFile& table, Teller teller = Teller::Board);

// The message for a change to `table` that failed because this person may not write it; nothing for
// any other failure.
std::optional<QString> refusal(const std::exception& failure, const TableFile& table);

// This program's presence in the folder, kept while it runs; when another computer's program turns
// out to hold the folder without this computer seeing its locks, the tables become read-only and
// the box says why. Made before the program opens its tables, so that what it finds at once is
// told by the start-up notice of the tables instead.
std::unique_ptr<OfficePresence> keepPresence(Prompter& prompter, const QString& folder, const QString& program,
                                             Teller teller = Teller::Board);

} // namespace ReadOnlyOffice
} // namespace tarnbeck
