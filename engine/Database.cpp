/*
 * Manages a folder of table files. Connecting only checks that the folder exists, and openFile and
 * createTable connect on demand. disconnect closes each handle registered through attach.
 * createTable hands the work to the server office when the folder has one. Otherwise it builds a
 * SQLite file under a work name with its columns and stored rules, then hard-links that file to
 * the final name.
 */
#include "engine/Database.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/FolderFiles.h"
#include "engine/IndexFile.h"
#include "engine/OfficeTable.h"
#include "engine/SqlText.h"
#include "engine/TableFile.h"
#include "engine/folder/TableLock.h"
#include "engine/server/ServerOffice.h"
#include "engine/server/ServerTableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace tarnbeck {

namespace {

QString createTableSql(const QString& tableName, const TableDefinition& definition)
{
    QStringList columns;
    for (const FieldDef& field : definition.fields) {
        // Each column is the quoted field name followed by declarationOf, for example VARCHAR(30)
        // for a text field of width 30.
        columns << SqlText::identifier(field.name) + QLatin1Char(' ') + declarationOf(field);
    }
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(SqlText::identifier(tableName), columns.join(QLatin1String(", ")));
}

QStringList storedRulesSql(const QString& tableName, const TableDefinition& definition)
{
    QStringList statements;
    const QString table = SqlText::identifier(tableName);
    if (!definition.uniqueWhenNotEmpty.isEmpty()) {
        const QString field = SqlText::identifier(definition.uniqueWhenNotEmpty);
        // The partial index enforces uniqueness only among non-empty values, so any number of rows
        // may leave the field NULL or ''.
        statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %3 IS NOT NULL AND %3 <> ''")
                          .arg(SqlText::identifier(QStringLiteral("unique_") + definition.uniqueWhenNotEmpty.toLower()),
                               table, field);
    }
    if (definition.maxRows > 0) {
        QString message =
            QStringLiteral("The table \"%1\" holds at most %2 rows.").arg(definition.fileName).arg(definition.maxRows);
        // The message is placed inside a SQL string literal, so each quote in it is doubled.
        message.replace(QLatin1Char('\''), QLatin1String("''"));
        // The trigger aborts an insert once the count has reached maxRows. For example, with
        // maxRows 500 the 501st insert fails with the message.
        statements << QStringLiteral(
                          "CREATE TRIGGER row_limit BEFORE INSERT ON %1 WHEN (SELECT count(*) FROM %1) >= %2 "
                          "BEGIN SELECT RAISE(ABORT, '%3'); END")
                          .arg(table)
                          .arg(definition.maxRows)
                          .arg(message);
    }
    return statements;
}

} // namespace

Database::Database(QString folder) : m_folder(folder.isEmpty() ? QDir::currentPath() : std::move(folder)) {}

Database::~Database()
{
    disconnect();
}

void Database::connect()
{
    if (!QFileInfo(m_folder).isDir()) {
        throw EngineError(QStringLiteral("The database folder \"%1\" does not exist.").arg(m_folder),
                          EngineError::Kind::MissingFile);
    }
    m_connected = true;
}

void Database::disconnect()
{
    // Walks a copy, so a close that calls detach does not alter the list being walked.
    const QList<DatabaseHandle*> handles = m_handles;
    for (DatabaseHandle* handle : handles) {
        handle->close();
    }
    m_connected = false;
}

bool Database::fileExists(const QString& name) const
{
    return FileNames::exists(m_folder, name);
}

QString Database::pathOf(const QString& name) const
{
    return FileNames::resolve(m_folder, name);
}

std::shared_ptr<TableFile> Database::openFile(const QString& tableFileName)
{
    if (!m_connected) {
        connect();
    }
    return TableFile::open(m_folder, tableFileName);
}

void Database::createTable(const TableDefinition& definition)
{
    if (!m_connected) {
        connect();
    }
    if (const std::optional<ServerOffice> server = ServerOffice::of(m_folder)) {
        server->createTable(definition);
        return;
    }
    if (fileExists(definition.fileName)) {
        throw EngineError(QStringLiteral("The table \"%1\" already exists in the folder \"%2\"; it was left as it is.")
                              .arg(definition.fileName, m_folder),
                          EngineError::Kind::General);
    }
    // The table is made under a passing name and linked into place only when complete, so no
    // program ever opens half a table, and an existing file is never replaced.
    const QString finalPath = QDir(m_folder).filePath(definition.fileName);
    const QString workPath = finalPath + QStringLiteral(".creating");
    FolderFiles::refuseLink(finalPath);
    QFile::remove(workPath);
    // Made here first, so the table (and so each journal of it, which SQLite gives the table's
    // mode) has the mode of every other new file in the folder.
    const int made = FolderFiles::createNew(workPath);
    // createNew returns a descriptor, negative on failure. It is closed at once because SQLite
    // opens the file again by its path.
    if (made < 0) {
        throw EngineError(QStringLiteral("The table \"%1\" cannot be created in the folder \"%2\": %3")
                              .arg(definition.fileName, m_folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(made);
    try {
        SQLite::Database db(workPath.toStdString(), SQLite::OPEN_READWRITE);
        // DELETE journal mode leaves no journal file beside the table once a transaction ends, and
        // FULL sync flushes each commit to disk before the link.
        db.exec("PRAGMA journal_mode=DELETE");
        db.exec("PRAGMA synchronous=FULL");
        // The SQL table takes the file name without its extension, for example "orders.db" gives
        // "orders".
        const QString tableName = QFileInfo(definition.fileName).completeBaseName();
        // The table and its rules are made in one transaction, so a failure leaves none of them.
        SQLite::Transaction transaction(db);
        db.exec(createTableSql(tableName, definition).toStdString());
        for (const QString& statement : storedRulesSql(tableName, definition)) {
            db.exec(statement.toStdString());
        }
        transaction.commit();
    } catch (const SQLite::Exception& error) {
        // The work file is removed before the error is raised, so the final name never appears.
        QFile::remove(workPath);
        throw EngineError(QStringLiteral("The table \"%1\" cannot be created: %2")
                              .arg(definition.fileName, QString::fromUtf8(error.what())));
    }
    // errno is read at once, before QFile::remove can overwrite it. link fails when the final name
    // already exists, for example when another program made it meanwhile.
    const int linked = ::link(workPath.toLocal8Bit().constData(), finalPath.toLocal8Bit().constData());
    const int linkError = errno;
    // The work name is dropped whether or not the link succeeded; on success the table remains
    // under its final name.
    QFile::remove(workPath);
    if (linked != 0) {
        throw EngineError(QStringLiteral("The table \"%1\" cannot be created in the folder \"%2\": %3")
                              .arg(definition.fileName, m_folder, QString::fromLocal8Bit(std::strerror(linkError))));
    }
}

void Database::addIndex(const QString& tableFileName, const QString& indexFileName, const QString& fieldName)
{
    const std::shared_ptr<TableFile> file = openFile(tableFileName);
    const auto& schema = *file->schema();
    IndexFile::add(*file, indexFileName, schema.field(schema.require(fieldName)));
}

bool Database::isTableOpenAnywhere(const QString& tableFileName) const
{
    if (const std::optional<ServerOffice> server = ServerOffice::of(m_folder)) {
        return ServerTableFile::isOpenAnywhere(*server, tableFileName);
    }
    // Without a server office, a table counts as open when its lock file is held.
    return TableLock::isHeld(pathOf(OfficeTable::lockFileNameOf(tableFileName)));
}

void Database::attach(DatabaseHandle* handle)
{
    // Attaching twice keeps one entry, so disconnect closes the handle once.
    if (!m_handles.contains(handle)) {
        m_handles.append(handle);
    }
}

void Database::detach(DatabaseHandle* handle)
{
    m_handles.removeAll(handle);
}

} // namespace tarnbeck
