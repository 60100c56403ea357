#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace tarnbeck {

class PgConnection;
class ServerOffice;
class Table;

// A status change on an office kept by a database server, sent as one call of the office's
// function tarnbeck_status_change: the history's row and the roster's are written by one
// statement, so in one round trip and one transaction, all of it or none. The function runs with
// the rights of the person who calls it and finds its tables in the office's schema alone. The
// database's rule of one open absence per person decides whether going away opens an absence or
// re-uses the open one.
class ServerStatusChange
{
public:
    // Makes the function in the database of `office`, or gives it this version's body.
    static void install(const ServerOffice& office);
    // The change for the tables of `roster`'s office, when its database has the function; none
    // for a folder or an office not yet upgraded.
    static std::optional<ServerStatusChange> of(const Table& roster);

    // What goes into the history: the person's open absence, opened or re-used (Away), a new one
    // (NewAbsence), the row numbered `logRow` rewritten (Rewrite), or the person's latest absence
    // closed (BackIn).
    enum class LogPart
    {
        Away,
        NewAbsence,
        Rewrite,
        BackIn
    };
    struct Change
    {
        LogPart logPart = LogPart::Away;
        QString person;   // the name in the history
        QDateTime moment; // the time out, or with BackIn the time in
        QString title;    // the status, in the history and in the roster
        QString notes;    // the history's comments
        qint64 logRow = 0;
        qint64 rosterRow = 0;
        bool setsReturnTime = true; // writes "?" as the return time (else it stays as it is)
        QDate returnDate;           // empty with BackIn, which also empties the return time
        bool clearsNotes = false;   // with BackIn: the roster's notes are cleared
        qint64 longLog = 0;         // above 0: the history's length that an appended absence is checked against
    };
    struct Outcome
    {
        bool appended = false;  // an absence was appended
        bool logIsLong = false; // and the history holds more rows than `longLog` since
    };
    // Which part of a change failed: the server names the history's table or the roster's. A
    // failure that names neither (a connection lost on the way) is said to be the roster's, as the
    // change was kept by neither.
    static bool failedAtHistory(const std::exception& failure);

    // Sends the change, in one round trip. Throws the server's failure, having kept nothing of the
    // change.
    Outcome send(const Change& change) const;

private:
    explicit ServerStatusChange(std::shared_ptr<PgConnection> connection);

    std::shared_ptr<PgConnection> m_connection;
};

} // namespace tarnbeck
