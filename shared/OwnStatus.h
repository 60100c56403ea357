#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarnbeck {

class Clock;

// One person's own row of the board, found by their log-on name, read and changed from outside the status window (a
// phone, a program holding that person's link), with the individual user's status changes: only the fields that differ
// from the row as it stands are written, a change away opens or re-uses the one open absence, checking in closes it,
// and notes written while away go into the open absence too.
namespace OwnStatus {

struct Row
{
    QString name;
    QString status;
    QString backAt;
    QDate returnDate;
    QString notes;
    QStringList titles;      // the nine event titles; the first is the In title
    QStringList returnTimes; // the offered return times, in the table's order
};

struct Change
{
    std::optional<QString> title;
    std::optional<QString> backAt;
    std::optional<QDate> returnDate; // an invalid date clears it
    std::optional<QString> notes;
};

struct Outcome
{
    enum class Kind
    {
        Done,
        Mistake,    // an unknown title, a value the row cannot hold: nothing was changed
        NotOnBoard, // nobody with that log-on name is on the board
        Busy,       // a repair is under way, or the tables could not be opened: nothing was changed
        Failed,     // the change failed (its own message says how)
    } kind = Kind::Done;
    QString message;
};

// The row of the person whose log-on name (the roster's `Logon`) is exactly `logon`; nothing when
// nobody's is, or `logon` is empty. Throws when the tables cannot be read.
std::optional<Row> read(const QString& folder, const QString& logon);

// Changes the row of the person whose log-on name is exactly `logon`.
Outcome change(const QString& folder, const QString& logon, const Change& change, const Clock& clock);

// The most characters the return time holds.
int backAtWidth();

} // namespace OwnStatus
} // namespace tarnbeck
