#include "engine/TableFile.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/FolderFileSystem.h"
#include "engine/FolderFiles.h"
#include "engine/SqlText.h"

#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <map>
#include <sqlite3.h>
#include <unistd.h>

namespace tarnbeck {

namespace {

constexpr int busyTimeoutMs = 15000;
constexpr std::size_t statementCacheLimit = 64;

// Every open table file of this process by canonical path; the program runs on one thread.
std::map<QString, std::weak_ptr<TableFile>>& openFiles()
{
    static std::map<QString, std::weak_ptr<TableFile>> files;
    return files;
}

// The folders (canonical paths) from which this program may change nothing, each with the reason.
std::map<QString, QString>& foldersClosedToChanges()
{
    static std::map<QString, QString> folders;
    return folders;
}

} // namespace

std::shared_ptr<TableFile> TableFile::open(const QString& folder, const QString& fileName)
{
    const QString path = FileNames::resolve(folder, fileName);
    FolderFiles::refuseLink(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        throw EngineError(
            QStringLiteral("The table file \"%1\" does not exist in the folder \"%2\".").arg(fileName, folder),
            EngineError::Kind::MissingFile);
    }
    const QString key = info.canonicalFilePath();
    auto& files = openFiles();
    std::erase_if(files, [](const auto& entry) { return entry.second.expired(); });
    if (auto found = files.find(key); found != files.end()) {
        if (auto file = found->second.lock()) {
            return file;
        }
    }
    // A table is read-only when its owner may not write it, whoever runs the program.
    std::shared_ptr<TableFile> file(new TableFile(path, !info.permission(QFileDevice::WriteOwner)));
    files[key] = file;
    return file;
}

TableFile::TableFile(QString path, bool readOnly)
    : m_path(std::move(path)), m_fileName(QFileInfo(m_path).fileName()), m_readOnly(readOnly)
{
    const QString folder = QFileInfo(m_path).path();
    if (m_readOnly) {
        m_readOnlyCause = ReadOnlyCause::MarkedReadOnly;
        m_readOnlyReason = QStringLiteral("The table file \"%1\" is marked read-only.").arg(m_fileName);
    }
    const FolderFileSystem system = FolderFileSystem::ofFolder(folder);
    if (system.reach == LockReach::StaysHere) {
        // A lock taken here would tell the other computers nothing, and deleting a lock file
        // could take away theirs: the table is only read, and its lock file left alone.
        if (!m_readOnly) {
            becomeReadOnly(ReadOnlyCause::LocksStayHere, system.locksStayHereReason(folder));
        }
    } else {
        m_lock = std::make_unique<TableLock>(
            FileNames::resolve(folder, FileNames::withExtension(m_fileName, QStringLiteral("net"))));
        if (!m_readOnly && !m_lock->isLocked()) {
            // Without its lock the table is only read: a change could be copied over by an upgrade unseen.
            becomeReadOnly(ReadOnlyCause::ClosedToThisPerson, m_lock->unlockedReason());
        }
    }
    const auto closed = foldersClosedToChanges().find(QFileInfo(folder).canonicalFilePath());
    if (!m_readOnly && closed != foldersClosedToChanges().end()) {
        becomeReadOnly(ReadOnlyCause::LocksStayHere, closed->second);
    }
    prepareConnection();
    noteWhatThisUserCannotWrite();
    loadSchema();
}

void TableFile::becomeReadOnly(ReadOnlyCause cause, const QString& reason)
{
    m_readOnly = true;
    m_readOnlyCause = cause;
    m_readOnlyReason = reason;
    if (cause == ReadOnlyCause::LocksStayHere && m_lock) {
        m_lock->leaveFileBehind();
    }
}

void TableFile::stopChangesIn(const QString& folder, const QString& reason)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    foldersClosedToChanges()[canonical] = reason;
    for (const auto& [path, weak] : openFiles()) {
        const std::shared_ptr<TableFile> file = weak.lock();
        if (file && QFileInfo(path).path() == canonical && file->m_readOnlyCause != ReadOnlyCause::MarkedReadOnly) {
            file->becomeReadOnly(ReadOnlyCause::LocksStayHere, reason);
        }
    }
}

TableFile::~TableFile()
{
    if (m_writeDepth > 0) {
        try {
            m_db->exec("ROLLBACK");
        } catch (const SQLite::Exception&) {
        }
    }
    m_statements.clear();
    m_db.reset();
    m_lock.reset();
}

void TableFile::prepareConnection()
{
    const QString& fileName = m_fileName;
    try {
        m_db = std::make_unique<SQLite::Database>(
            m_path.toStdString(), m_readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE, busyTimeoutMs);
        // Reading the header tells a table from any other file before anything is written.
        m_db->execAndGet("PRAGMA schema_version");
        const std::string mode = m_db->execAndGet("PRAGMA journal_mode").getString();
        if (mode != "delete") {
            // A write-ahead log cannot be shared on network folders: always the rollback journal.
            if (m_readOnly) {
                throw EngineError(
                    QStringLiteral("The table \"%1\" uses journal mode \"%2\" and is read-only, so it cannot be "
                                   "shared safely.")
                        .arg(fileName, QString::fromStdString(mode)),
                    EngineError::Kind::ReadOnly);
            }
            m_db->execAndGet("PRAGMA journal_mode=DELETE");
        }
        m_db->exec("PRAGMA synchronous=FULL");
    } catch (const SQLite::Exception& error) {
        if (error.getErrorCode() == SQLITE_NOTADB || error.getErrorCode() == SQLITE_CORRUPT) {
            throw EngineError(QStringLiteral("The file \"%1\" is not a table file, or it is damaged.").arg(fileName),
                              EngineError::Kind::NotATable);
        }
        throw EngineError(
            QStringLiteral("The table \"%1\" cannot be opened: %2").arg(fileName, QString::fromUtf8(error.what())));
    }
}

void TableFile::noteWhatThisUserCannotWrite()
{
    if (m_readOnly) {
        return;
    }
    const QString folder = QFileInfo(m_path).path();
    if (sqlite3_db_readonly(m_db->getHandle(), "main") == 1) {
        becomeReadOnly(ReadOnlyCause::ClosedToThisPerson,
                       QStringLiteral("You may not write the table file \"%1\".").arg(m_fileName));
    } else if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        // A change writes its rollback journal beside the table, so it needs a folder it can add files to.
        becomeReadOnly(ReadOnlyCause::ClosedToThisPerson,
                       QStringLiteral("You may not make files in the folder \"%1\", where a table keeps its "
                                      "journal while it changes.")
                           .arg(folder));
    }
}

void TableFile::loadSchema()
{
    const QString& fileName = m_fileName;
    QStringList tables;
    withStatement(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                 "ESCAPE '\\' ORDER BY rowid"),
                  {}, [&](SQLite::Statement& statement) {
                      while (statement.executeStep()) {
                          tables << QString::fromStdString(statement.getColumn(0).getString());
                      }
                  });
    if (tables.size() != 1) {
        throw EngineError(QStringLiteral("The file \"%1\" is not a table file: it holds %2 tables instead of one.")
                              .arg(fileName)
                              .arg(tables.size()),
                          EngineError::Kind::NotATable);
    }
    QList<FieldDef> fields;
    withStatement(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {tables.first()},
                  [&](SQLite::Statement& statement) {
                      while (statement.executeStep()) {
                          fields << fieldFromDeclaration(QString::fromStdString(statement.getColumn(0).getString()),
                                                         QString::fromStdString(statement.getColumn(1).getString()),
                                                         statement.getColumn(2).getInt() == 1);
                      }
                  });
    m_schema = std::make_shared<const TableSchema>(tables.first(), fileName, fields);
}

quint64 TableFile::changeStamp()
{
    qint64 dataVersion = 0;
    withStatement(QStringLiteral("PRAGMA data_version"), {}, [&](SQLite::Statement& statement) {
        if (statement.executeStep()) {
            dataVersion = statement.getColumn(0).getInt64();
        }
    });
    return (quint64(dataVersion) << 32) ^ m_localCommits;
}

void TableFile::withStatement(const QString& sql, const QVariantList& params,
                              const std::function<void(SQLite::Statement&)>& work)
{
    std::unique_ptr<SQLite::Statement> own; // for a statement already running further up the stack
    SQLite::Statement* statement = nullptr;
    bool* inUse = nullptr;
    try {
        auto found = m_statements.find(sql);
        if (found == m_statements.end()) {
            if (m_statements.size() >= statementCacheLimit) {
                std::erase_if(m_statements, [](const auto& entry) { return !entry.second.inUse; });
            }
            found =
                m_statements
                    .emplace(sql, CachedStatement{std::make_unique<SQLite::Statement>(*m_db, sql.toStdString()), false})
                    .first;
        }
        if (found->second.inUse) {
            own = std::make_unique<SQLite::Statement>(*m_db, sql.toStdString());
            statement = own.get();
        } else {
            statement = found->second.statement.get();
            inUse = &found->second.inUse;
            *inUse = true;
        }
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
    struct Release
    {
        SQLite::Statement& statement;
        bool* inUse;
        ~Release()
        {
            try {
                statement.reset();
                statement.clearBindings();
            } catch (const SQLite::Exception&) {
                // the failure was reported where it happened
            }
            if (inUse != nullptr) {
                *inUse = false;
            }
        }
    } release{*statement, inUse};
    try {
        bindAll(*statement, params);
        work(*statement);
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
}

int TableFile::execute(const QString& sql, const QVariantList& params)
{
    int changed = 0;
    withStatement(sql, params, [&](SQLite::Statement& statement) { changed = statement.exec(); });
    return changed;
}

qint64 TableFile::lastInsertId() const
{
    return m_db->getLastInsertRowid();
}

void TableFile::beginWrite()
{
    if (m_writeDepth == 0 && !m_readOnly) {
        try {
            m_db->exec("BEGIN IMMEDIATE");
        } catch (const SQLite::Exception& error) {
            fail(error);
        }
        m_writeFailed = false;
    }
    ++m_writeDepth;
}

void TableFile::requireWritable() const
{
    if (m_readOnly) {
        throw EngineError(QStringLiteral("The table \"%1\" is read-only: the change was not saved. %2")
                              .arg(fileName(), m_readOnlyReason),
                          EngineError::Kind::ReadOnly);
    }
}

void TableFile::commitWrite()
{
    if (m_writeDepth > 1) {
        --m_writeDepth;
        return;
    }
    if (m_writeFailed) {
        rollbackWrite();
        throw EngineError(
            QStringLiteral("The change to the table \"%1\" was undone because part of it failed.").arg(fileName()));
    }
    // Whether a transaction was begun, not whether the file is writable now: a file may become
    // read-only while a change is under way (TableFile::stopChangesIn), and the change still ends.
    if (sqlite3_get_autocommit(m_db->getHandle()) == 0) {
        try {
            m_db->exec("COMMIT");
        } catch (const SQLite::Exception& error) {
            rollbackWrite();
            fail(error);
        }
    }
    m_writeDepth = 0;
    ++m_localCommits;
}

void TableFile::rollbackWrite()
{
    if (m_writeDepth > 1) {
        --m_writeDepth;
        m_writeFailed = true;
        return;
    }
    m_writeDepth = 0;
    try {
        if (sqlite3_get_autocommit(m_db->getHandle()) == 0) {
            m_db->exec("ROLLBACK");
        }
    } catch (const SQLite::Exception&) {
        // The transaction is gone either way; the failure that caused the rollback is the one to report.
    }
}

void TableFile::fail(const SQLite::Exception& error) const
{
    const QString detail = QString::fromUtf8(error.what());
    switch (error.getErrorCode()) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw EngineError(QStringLiteral("The file \"%1\" is not a table file, or it is damaged.").arg(fileName()),
                          EngineError::Kind::NotATable);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw EngineError(
            QStringLiteral("The table \"%1\" is in use by another program; please try again.").arg(fileName()),
            EngineError::Kind::Busy);
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        throw EngineError(QStringLiteral("The table \"%1\" cannot be written: %2").arg(fileName(), detail),
                          EngineError::Kind::ReadOnly);
    case SQLITE_CONSTRAINT:
        if (error.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE ||
            error.getExtendedErrorCode() == SQLITE_CONSTRAINT_PRIMARYKEY) {
            throw EngineError(QStringLiteral("Key violation in the table \"%1\": %2").arg(fileName(), detail),
                              EngineError::Kind::DuplicateKey);
        }
        throw EngineError(detail, EngineError::Kind::Refused);
    default:
        throw EngineError(QStringLiteral("Error in the table \"%1\": %2").arg(fileName(), detail));
    }
}

namespace {

void bindStored(SQLite::Statement& statement, int index, const StoredValue& value)
{
    switch (value.kind) {
    case StoredValue::Kind::Null:
        statement.bind(index);
        break;
    case StoredValue::Kind::Integer:
        statement.bind(index, static_cast<int64_t>(value.integer));
        break;
    case StoredValue::Kind::Real:
        statement.bind(index, value.real);
        break;
    case StoredValue::Kind::Text:
        statement.bind(index, std::string(value.bytes.constData(), std::size_t(value.bytes.size())));
        break;
    case StoredValue::Kind::Blob:
        statement.bind(index, value.bytes.constData(), int(value.bytes.size()));
        break;
    }
}

} // namespace

void bindAll(SQLite::Statement& statement, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        bindStored(statement, i + 1,
                   value.metaType() == QMetaType::fromType<StoredValue>() ? value.value<StoredValue>()
                                                                          : StoredValue::fromVariant(value));
    }
}

QVariant columnValue(SQLite::Statement& statement, int column)
{
    const SQLite::Column value = statement.getColumn(column);
    if (value.isNull()) {
        return {};
    }
    if (value.isInteger()) {
        return QVariant(qlonglong(value.getInt64()));
    }
    if (value.isFloat()) {
        return value.getDouble();
    }
    return QString::fromUtf8(value.getText(), value.getBytes()); // the whole text, a NUL inside included
}

} // namespace tarnbeck

namespace tarnbeck {

namespace {

StoredValue storedValue(SQLite::Statement& statement, int column)
{
    const SQLite::Column value = statement.getColumn(column);
    StoredValue stored;
    if (value.isInteger()) {
        stored.kind = StoredValue::Kind::Integer;
        stored.integer = value.getInt64();
    } else if (value.isFloat()) {
        stored.kind = StoredValue::Kind::Real;
        stored.real = value.getDouble();
    } else if (value.isText() || value.isBlob()) {
        stored.kind = value.isText() ? StoredValue::Kind::Text : StoredValue::Kind::Blob;
        const auto* bytes = static_cast<const char*>(value.getBlob());
        stored.bytes = QByteArray(bytes, value.getBytes());
    }
    return stored;
}

} // namespace

Record readRecord(SQLite::Statement& statement, const std::shared_ptr<const TableSchema>& schema, int orderField)
{
    // The key is read first: reading a column as text may change the type that it reports.
    StoredValue orderKey = orderField >= 0 ? storedValue(statement, orderField + 1) : StoredValue();
    QVector<QVariant> values;
    values.reserve(schema->fieldCount());
    for (int i = 0; i < schema->fieldCount(); ++i) {
        values << fromStorage(schema->field(i), columnValue(statement, i + 1));
    }
    const qint64 id = statement.getColumn(0).getInt64();
    if (orderField < 0) {
        return Record(schema, id, std::move(values));
    }
    return Record(schema, id, std::move(values), orderField, std::move(orderKey));
}

} // namespace tarnbeck
