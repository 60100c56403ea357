#pragma once

#include <QString>
#include <stdexcept>

namespace tarnbeck {

// The one error type of the table engine. Its message is the text that an error box shows.
class EngineError : public std::runtime_error
{
public:
    enum class Kind
    {
        General,
        MissingFile,       // a table or index file is not in the folder
        NotATable,         // the file exists but is not a table (or is damaged)
        ReadOnly,          // a write to a table whose file may not be written
        Busy,              // another program held the table for too long
        Syntax,            // a filter text that cannot be parsed
        UnknownField,      // a field name that the table does not have
        DuplicateKey,      // a row that a unique rule of the table refuses
        Refused,           // a row that another stored rule of the table refuses
        RecordMissing,     // the row was deleted by another program
        State,             // an operation that the handle's state does not allow
        DiskFull,          // the disk that holds the table has no room for the change
        NotAllowed,        // a server office's rules keep this person to their own rows
        ServerUnreachable, // the office's database server cannot be reached, or the connection to it was lost
        ServerRefused,     // the server was reached and does not let this person in (role, group, password)
    };

    explicit EngineError(const QString& message, Kind kind = Kind::General);

    QString message() const { return QString::fromUtf8(what()); }
    Kind kind() const { return m_kind; }
    // The table of the database server at which the server says the failure happened (its name
    // inside the database, "InOut"); empty when it names none.
    const QString& serverTable() const { return m_serverTable; }
    void setServerTable(const QString& table) { m_serverTable = table; }

private:
    Kind m_kind;
    QString m_serverTable;
};

// Whether `error` says that the office's database server cannot be reached (or the connection to it
// was lost): a fault that passes once the server is back, unlike any other.
bool isServerUnreachable(const std::exception& error);

} // namespace tarnbeck
