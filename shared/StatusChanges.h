#pragma once

#include "shared/ServerStatusChange.h"
#include "shared/StatusChangeProfile.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace tarnbeck {

class Clock;
class Prompter;
class Query;
class Table;
class TableFile;

// A person's status changes: the roster row on which the roster handle stands and that person's
// absences in the history log. Leaving "In" opens an absence (or re-uses the open one); coming
// back closes the latest. The log leads: a failed log write leaves the roster as it was. The
// lookup of the person's latest absence and the write that follows are one transaction, so two
// programs changing the same person at once leave one open absence, not two. Where the roster's
// writes go with the log's (an office on a database server), the roster's row is written in the
// log's transaction: the change is kept whole or not at all, and a failed roster write takes the
// log's back too. In a folder, each table a file of its own, the roster follows the log's commit.
// No box is ever shown while a table is held.
class StatusChanges
{
public:
    // `log` and `lookup` are on the history log; `log` is opened around each write when it is closed.
    StatusChanges(Table& roster, Table& log, Query& lookup, Prompter& prompter, const Clock& clock,
                  StatusChangeProfile profile, StatusChangeHooks hooks);

    // While true (a change-everyone command runs) nothing is asked and nothing warned about; a
    // profile to which bulk changes do not apply keeps it false.
    void setBulkChange(bool on) { m_bulkChange = on && m_profile.bulkChangeApplies; }
    bool bulkChange() const { return m_bulkChange; }

    // A change to any title but the "In" title: opens a new absence or re-uses the open one.
    void CollectTheInfo(const QString& title);
    // Appends a new absence, then updates the roster.
    void PostNewRecord(const QString& title);
    // Rewrites the open absence numbered `recNo` (decimal text), then updates the roster.
    void EditCurrentRecord(const QString& title, const QString& recNo);
    // Writes the new status, its "?" return time and its return date into the roster row.
    void UpdateInOutTable(const QString& title);
    // Closes the latest absence and sets the roster row back to the "In" title.
    void Check_IN();
    // Deletes the log rows without a name, where the profile allows it (else the log stays as it
    // is); failures go to the caller.
    void DeleteBlankLogs();

    // The change of everyone whose status is `from` to `to` (the In title checks them in), as one
    // bulk change over the whole roster in name order; `beforeEach` runs before each person's
    // change. It stops at the first failure, leaving that person and the rest as they were, and
    // says in one box why and how many were changed. The roster is left unfiltered on its first
    // row. Returns how many were changed.
    int changeEveryone(
        const QString& from, const QString& to, const std::function<void()>& beforeEach = [] {});

private:
    struct Person
    {
        QString name;
        QString notes;
    };

    // The log handle for the parts of one change that read or write the log (its write, then the
    // long-log count): opened once, by the first of them, and closed when the change ends if it was
    // closed before.
    class LogSession;

    Person currentPerson() const;
    // Writes the person, the time, the title and the notes into the log row being appended or edited.
    void postAbsence(const QString& title, const Person& person);
    void appendAbsence(const QString& title, const Person& person);
    void rewriteAbsence(const QString& title, qint64 recNo, const Person& person);
    // Whether the log is long enough to warn of, where the profile warns (never during a bulk change).
    bool logIsTooLong(LogSession& log);
    void afterNewAbsence(const QString& title, bool logTooLong);
    // What follows a status written in the log (and with it, when `together`, in the roster).
    void afterStatusWritten(const QString& title, bool together, bool logTooLong, const QDate& returnDate);
    // Whether the roster's writes go with the log's, in one transaction.
    bool writesTogether();
    // The ways of writing one change.
    struct ChangeWrites
    {
        std::function<ServerStatusChange::Change()> oneCall; // what the server's function is sent
        std::function<void()> logPart;                       // the log's rows, in its transaction
        std::function<void()> rosterPart;                    // the roster's row
        std::function<void(const std::exception&)> logFailed;
        std::function<void(const std::exception&)> rosterFailed;
    };
    // Writes a change. When `together`, as one call of the server's function where the office has
    // it and no edit of the roster row waits (`appended` then says whether an absence was
    // appended); else `logPart` in the log's transaction and `rosterPart` in the same one. Apart
    // from them (a folder), only `logPart`: the caller writes the roster after the log's commit.
    // A failure takes back all that went together and goes, once nothing is held, to `logFailed`
    // or `rosterFailed` after the part that failed. Returns whether the change was kept.
    bool writeChange(bool together, const ChangeWrites& writes, LogSession& log, bool* appended = nullptr);
    // The server's one-call change, looked up at the first change; null where there is none.
    const ServerStatusChange* oneCall();
    // Going away as one call: the current person, now, with the status `title`.
    ServerStatusChange::Change oneCallAway(ServerStatusChange::LogPart part, const QString& title) const;
    // After a change that wrote the roster inside a transaction that was then taken back: no edit
    // stays pending, and the roster's row is read again as the database kept it.
    void forgetRosterWrite();
    // Reads the roster's current row again, as the database keeps it now (never fails: the next
    // refresh reads it otherwise).
    void showRosterRow();
    // Writes the status `title` into the roster row (with "?" and the return date); returns the date.
    QDate writeStatus(const QString& title);
    // Posts a pending edit of the roster row, then sets it back to the "In" title (its notes
    // cleared when `clearNotes`).
    void writeCheckIn(bool clearNotes);
    // Asks whether to clear the notes, when the person has notes and everyone is not being changed.
    bool asksToClearNotes();
    void checkInRoster();
    void reportRosterFailure(const std::exception& failure);
    void reportCheckInRosterFailure(const std::exception& failure);
    void report(const QString& text, bool repairAdvice, const std::exception* failure);
    // A table held by another program past the busy time, a server that cannot be reached, or a
    // change a server office's rules keep to the receptionists: one box with the error's own text
    // (no repair advice: nothing is damaged); false for other failures.
    bool reportedInOneBox(const std::exception& failure);
    // While everyone is being changed, a failure is kept (the first one) instead of shown; true then.
    bool keptForChangeOfEveryone(const QString& text, const std::exception* failure);
    // A change to tables this person may only read is refused before anything is asked or written,
    // with the one message that says why; true when refused.
    bool refusedAsReadOnly();
    // Shows the one read-only message for a failure that a read-only table caused; false for others.
    bool reportedAsReadOnly(const std::exception& failure);
    // Shows what `message` says of the log, else of the roster; false when it says nothing of either.
    bool tellReadOnly(const std::function<std::optional<QString>(const TableFile&)>& message);

    Table& m_roster;
    Table& m_log;
    Query& m_lookup;
    Prompter& m_prompter;
    const Clock& m_clock;
    StatusChangeProfile m_profile;
    StatusChangeHooks m_hooks;
    bool m_bulkChange = false;
    struct StoppedChange
    {
        bool diskFull;
        QString why;
    };
    bool m_changingEveryone = false;
    bool m_oneCallLookedUp = false;
    std::optional<ServerStatusChange> m_oneCall;
    std::optional<StoppedChange> m_stopped; // the first failure while everyone is being changed
};

} // namespace tarnbeck
