#pragma once

#include "engine/FieldDef.h"

#include <QList>
#include <QString>
#include <memory>

namespace tarnbeck {

class TableFile;

// Anything that holds a table of a database open: closed when the database disconnects.
class DatabaseHandle
{
public:
    virtual ~DatabaseHandle() = default;
    virtual void close() = 0;
};

// A database in directory mode: a folder whose files are the tables, their index files and the
// ".net" lock files. Handles opened on it are closed when it disconnects.
class Database
{
public:
    // The folder defaults to the working folder of the moment the database is made.
    explicit Database(QString folder = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& folder() const { return m_folder; }

    // Throws when the folder does not exist.
    void connect();
    // Closes every handle and query opened on this database, so it holds no table open.
    void disconnect();
    bool isConnected() const { return m_connected; }

    // Names in the folder are matched without regard to case.
    bool fileExists(const QString& name) const;
    QString pathOf(const QString& name) const;

    // The open table file of that name, connecting first when needed.
    std::shared_ptr<TableFile> openFile(const QString& tableFileName);

    // Creates a table file; refuses, without touching anything, a table that already exists.
    void createTable(const TableDefinition& definition);
    // Adds a named single-field index (its file included) to a table file.
    void addIndex(const QString& tableFileName, const QString& indexFileName, const QString& fieldName);

    // Whether any program, on any computer sharing the folder, has the table open now.
    bool isTableOpenAnywhere(const QString& tableFileName) const;

    void attach(DatabaseHandle* handle);
    void detach(DatabaseHandle* handle);

private:
    QString m_folder;
    bool m_connected = false;
    QList<DatabaseHandle*> m_handles;
};

} // namespace tarnbeck
