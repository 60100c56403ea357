#pragma once

#include "engine/Record.h"
#include "engine/TableLock.h"
#include "engine/TableSchema.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>

namespace SQLite {
class Database;
class Exception;
class Statement;
} // namespace SQLite

namespace tarnbeck {

// One table file opened for shared use: the program's single connection to it, its schema and
// the ".net" lock that tells other programs it is open. Every handle and query of this process
// on the same file shares one TableFile, so one transaction covers all of them.
class TableFile
{
public:
    // Opens (or returns the already open) table file `fileName` in `folder`, matched without
    // regard to case. Throws when the file is missing, is not a table, or cannot be prepared.
    static std::shared_ptr<TableFile> open(const QString& folder, const QString& fileName);

    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    const std::shared_ptr<const TableSchema>& schema() const { return m_schema; }
    const QString& path() const { return m_path; }
    // The file's name as found in the folder, known before its layout is read.
    const QString& fileName() const { return m_fileName; }
    bool isReadOnly() const { return m_readOnly; }
    // Why this program may read the table but not change it, as a sentence; empty when it may.
    const QString& readOnlyReason() const { return m_readOnlyReason; }
    enum class ReadOnlyCause
    {
        None,
        MarkedReadOnly,     // the file itself: its owner may not write it
        ClosedToThisPerson, // this person may not write the file or its folder, or lock it there
        LocksStayHere,      // this computer's locks do not reach the other computers using the folder
    };
    ReadOnlyCause readOnlyCause() const { return m_readOnlyCause; }
    bool isMarkedReadOnly() const { return m_readOnlyCause == ReadOnlyCause::MarkedReadOnly; }

    // Stops every change from this program to the tables in `folder`, those open now and those
    // opened later: its locks were found not to reach another computer that uses the folder.
    // Their lock files are left in place, since this computer cannot tell who else holds them.
    static void stopChangesIn(const QString& folder, const QString& reason);

    // A number that changes whenever this or any other program commits a change to the file.
    quint64 changeStamp();

    // Runs `work` on the prepared statement for `sql` with `params` bound, translating every
    // SQLite failure into an EngineError. Statements are prepared once and kept for every handle
    // on the file; each is reset when the work ends, so none holds the file's read lock.
    void withStatement(const QString& sql, const QVariantList& params,
                       const std::function<void(SQLite::Statement&)>& work);
    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;
    SQLite::Database& connection() { return *m_db; }

    // Throws the read-only error when the file may not be written.
    void requireWritable() const;

    // Write transactions nest: only the outermost begins (BEGIN IMMEDIATE) and commits. On a
    // read-only file a transaction holds nothing, so reads inside it work and writes fail.
    void beginWrite();
    void commitWrite();
    void rollbackWrite();
    bool inWrite() const { return m_writeDepth > 0; }

    [[noreturn]] void fail(const SQLite::Exception& error) const;

private:
    TableFile(QString path, bool readOnly);
    void prepareConnection();
    // A table this user may not write, or whose folder cannot take its journal, is opened read-only.
    void noteWhatThisUserCannotWrite();
    void becomeReadOnly(ReadOnlyCause cause, const QString& reason);
    void loadSchema();

    QString m_path;
    QString m_fileName;
    bool m_readOnly = false;
    ReadOnlyCause m_readOnlyCause = ReadOnlyCause::None;
    QString m_readOnlyReason;
    std::unique_ptr<TableLock> m_lock;
    std::unique_ptr<SQLite::Database> m_db;
    std::shared_ptr<const TableSchema> m_schema;
    struct CachedStatement
    {
        std::unique_ptr<SQLite::Statement> statement;
        bool inUse = false;
    };
    std::map<QString, CachedStatement> m_statements; // declared after m_db: finalized before it closes
    int m_writeDepth = 0;
    bool m_writeFailed = false;
    quint64 m_localCommits = 0;
};

void bindAll(SQLite::Statement& statement, const QVariantList& params);
QVariant columnValue(SQLite::Statement& statement, int column);
// The row on which a statement made from SqlText::selectAll stands; with an order field, that
// field's value as stored comes with it.
Record readRecord(SQLite::Statement& statement, const std::shared_ptr<const TableSchema>& schema, int orderField = -1);

} // namespace tarnbeck
