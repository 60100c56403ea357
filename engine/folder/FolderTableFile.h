#pragma once

#include "engine/TableFile.h"

#include <map>
#include <memory>

namespace SQLite {
class Database;
class Exception;
class Statement;
} // namespace SQLite

namespace tarnbeck {

class OfficePresence;
class TableLock;

// A table kept as an SQLite file in the office folder, with its ".net" lock file beside it.
class FolderTableFile final : public TableFile
{
public:
    static std::shared_ptr<TableFile> open(const QString& folder, const QString& fileName);
    ~FolderTableFile() override;

    quint64 changeStamp() override;
    void withRows(const QString& sql, const QVariantList& params, const std::function<void(TableRows&)>& work) override;
    int execute(const QString& sql, const QVariantList& params = {}) override;
    QString integrityCheck() override;
    bool hasIndex(const QString& name) override;
    void createIndex(const QString& name, const FieldDef& field) override;
    void dropIndex(const QString& name) override;

private:
    FolderTableFile(const QString& path, bool markedReadOnly);
    // Opens the connection, read-only when the table may not be written.
    void prepareConnection();
    // A table that became read-only while open is read from then on through a read-only connection.
    void matchConnectionToTable();
    // A table this user may not write, or whose folder cannot take its journal, is opened read-only.
    void noteWhatThisUserCannotWrite();
    void loadSchema();
    // Runs `work` on the prepared statement for `sql`, kept for every later use of the same text.
    void withStatement(const QString& sql, const QVariantList& params,
                       const std::function<void(SQLite::Statement&)>& work);
    // Runs a statement of the connection's own transaction control, prepared once and kept with
    // the others; on the connection as it is, even where the table has become read-only meanwhile.
    void control(const std::string& sql);
    [[noreturn]] void fail(const SQLite::Exception& error) const;

    bool keptByFolderLocks() const override { return true; }
    void onChangesStopped() override;
    void beginStored() override;
    void commitStored() override;
    void rollbackStored() noexcept override;

    std::shared_ptr<OfficePresence> m_presence; // declared first: it outlives the lock and the connection
    std::unique_ptr<TableLock> m_lock;
    std::unique_ptr<SQLite::Database> m_db;
    bool m_connectionReadOnly = false;
    int m_statementsRunning = 0;
    struct CachedStatement
    {
        std::unique_ptr<SQLite::Statement> statement;
        bool inUse = false;
    };
    std::map<QString, CachedStatement> m_statements; // declared after m_db: finalized before it closes
    quint64 m_localCommits = 0;
};

} // namespace tarnbeck
