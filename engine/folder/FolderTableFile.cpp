/*
 * Opens one table file of an office folder as an SQLite database shared between programs and
 * computers through the file itself. open keys files by canonical path for openAlready and
 * remember; the constructor decides, in a fixed order, whether this program may write (the file's
 * marks, the reach of the folder's locks, the table lock, stopped changes, programs that only
 * read, permissions), then opens the connection and loads the single table's schema. Statements
 * other than transaction control pass through withStatement, which reuses prepared statements by
 * their SQL text and turns SQLite errors into EngineErrors through fail. Transactions go through
 * control with BEGIN IMMEDIATE, COMMIT and ROLLBACK.
 */
#include "engine/folder/FolderTableFile.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/FolderFiles.h"
#include "engine/OfficePresence.h"
#include "engine/OfficeTable.h"
#include "engine/SqlText.h"
#include "engine/WaitLimit.h"
#include "engine/folder/FolderFileSystem.h"
#include "engine/folder/TableLock.h"

#include <QFileInfo>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace tarnbeck {

namespace {

// When 64 statements are cached and a new SQL text arrives, every statement not running is dropped
// at once; running ones stay, so the cache can pass 64 while statements nest.
constexpr std::size_t statementCacheLimit = 64;

// How long SQLite may wait for a table that another program holds, from now.
int busyTimeoutMs()
{
    // forOneWait ends at most 15 s from now, earlier under a WaitLimit; a deadline already past
    // gives 0, so SQLite does not wait at all.
    return int(qMax<qint64>(0, WaitLimit::forOneWait().remainingTime()));
}

// Steps a statement. A read-only connection may not undo the journal of a change that it finds
// unfinished (another program's change under way, whose lock this computer does not see, or one
// left by a program that ended): it tries again until the journal is gone or the wait is up.
bool stepPastJournals(SQLite::Statement& statement)
{
    // The deadline starts at the first refusal, not on entry, so a statement that steps at once
    // sets no timer.
    std::optional<QDeadlineTimer> wait;
    for (;;) {
        try {
            return statement.executeStep();
        } catch (const SQLite::Exception& error) {
            // Only the unfinished-journal refusal is retried; busy and every other error go
            // straight to the caller.
            if (error.getExtendedErrorCode() != SQLITE_READONLY_ROLLBACK) {
                throw;
            }
            if (!wait) {
                wait = WaitLimit::forOneWait();
            }
            if (wait->hasExpired()) {
                throw;
            }
            // tryReset lets the statement step again from its start, and the 20 ms pause keeps the
            // retry from spinning.
            statement.tryReset();
            QThread::msleep(20);
        }
    }
}

void bindStored(SQLite::Statement& statement, int index, const StoredValue& value)
{
    switch (value.kind) {
    case StoredValue::Kind::Null:
        // A bind with no value binds NULL.
        statement.bind(index);
        break;
    case StoredValue::Kind::Integer:
        statement.bind(index, static_cast<int64_t>(value.integer));
        break;
    case StoredValue::Kind::Real:
        statement.bind(index, value.real);
        break;
    case StoredValue::Kind::Text:
        // Text is bound by its byte count, so a NUL inside it is kept.
        statement.bind(index, std::string(value.bytes.constData(), std::size_t(value.bytes.size())));
        break;
    case StoredValue::Kind::Blob:
        statement.bind(index, value.bytes.constData(), int(value.bytes.size()));
        break;
    }
}

void bindAll(SQLite::Statement& statement, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        // SQLite numbers parameters from 1; a QVariant that already holds a StoredValue is bound
        // as it is, any other is converted first.
        bindStored(statement, i + 1,
                   value.metaType() == QMetaType::fromType<StoredValue>() ? value.value<StoredValue>()
                                                                          : StoredValue::fromVariant(value));
    }
}

// The rows of an SQLite statement, stepped as they are asked for.
class StatementRows final : public TableRows
{
public:
    explicit StatementRows(SQLite::Statement& statement) : m_statement(statement) {}

    bool next() override { return stepPastJournals(m_statement); }

    QVariant value(int column) override
    {
        const SQLite::Column value = m_statement.getColumn(column);
        // A null column gives an invalid QVariant; a blob, being neither null nor a number, comes
        // back through the text branch as its bytes read as UTF-8.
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

    StoredValue stored(int column) override
    {
        const SQLite::Column value = m_statement.getColumn(column);
        StoredValue stored;
        // A null column leaves the default-constructed StoredValue as it is; text and blob both
        // copy getBytes() bytes, so text keeps any NUL inside it.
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

private:
    SQLite::Statement& m_statement;
};

} // namespace

std::shared_ptr<TableFile> FolderTableFile::open(const QString& folder, const QString& fileName)
{
    // The name is resolved inside the folder and a link there is refused before the file is looked
    // at.
    const QString path = FileNames::resolve(folder, fileName);
    FolderFiles::refuseLink(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        throw EngineError(
            QStringLiteral("The table file \"%1\" does not exist in the folder \"%2\".").arg(fileName, folder),
            EngineError::Kind::MissingFile);
    }
    // The canonical path is the key, so two names that lead to one file find the same open
    // TableFile.
    const QString key = info.canonicalFilePath();
    if (std::shared_ptr<TableFile> file = openAlready(key)) {
        return file;
    }
    // A table is read-only when its owner may not write it, whoever runs the program.
    std::shared_ptr<TableFile> file(new FolderTableFile(path, !info.permission(QFileDevice::WriteOwner)));
    remember(key, file);
    return file;
}

FolderTableFile::FolderTableFile(const QString& path, bool markedReadOnly) : TableFile(path, QFileInfo(path).fileName())
{
    const QString folder = QFileInfo(path).absolutePath();
    // Before anything is opened: what it finds of the other programs decides whether this one may write.
    m_presence = OfficePresence::forTablesIn(folder);
    // Each later step checks isReadOnly first, so the first cause found is the one the table
    // reports.
    if (markedReadOnly) {
        becomeReadOnly(ReadOnlyCause::MarkedReadOnly,
                       QStringLiteral("The table file \"%1\" is marked read-only.").arg(fileName()));
    }
    // Only StaysHere skips the lock; an Unknown file system is handled as a Shared one.
    const FolderFileSystem system = FolderFileSystem::ofFolder(folder);
    if (system.reach == LockReach::StaysHere) {
        // A lock taken here would tell the other computers nothing, and deleting a lock file
        // could take away theirs: the table is only read, and its lock file left alone.
        if (!isReadOnly()) {
            becomeReadOnly(ReadOnlyCause::LocksStayHere, system.locksStayHereReason(folder));
        }
    } else {
        // The lock is taken even on a table already read-only, so the other programs still see it
        // open.
        m_lock = std::make_unique<TableLock>(FileNames::resolve(folder, OfficeTable::lockFileNameOf(fileName())));
        if (!isReadOnly() && !m_lock->isLocked()) {
            // Without its lock the table is only read: a change could be copied over by an upgrade unseen.
            becomeReadOnly(ReadOnlyCause::ClosedToThisPerson, m_lock->unlockedReason());
        }
    }
    // A folder whose changes are stopped also leaves its lock file in place through
    // onChangesStopped.
    if (const QString stopped = changesStoppedReason(folder); !isReadOnly() && !stopped.isEmpty()) {
        becomeReadOnly(ReadOnlyCause::LocksStayHere, stopped);
        onChangesStopped();
    }
    if (!isReadOnly() && onlyReadsIn(folder)) {
        becomeReadOnly(ReadOnlyCause::OnlyReads, QStringLiteral("This program only reads the tables."));
    }
    // The connection opens only after every cause above, so its read-only mode matches them; the
    // user's write rights need the open handle, and the schema is read through withRows, hence
    // this order.
    prepareConnection();
    noteWhatThisUserCannotWrite();
    loadSchema();
}

void FolderTableFile::onChangesStopped()
{
    if (m_lock) {
        m_lock->leaveFileBehind(); // another computer may hold it unseen
    }
}

FolderTableFile::~FolderTableFile()
{
    // An unfinished transaction is rolled back while the connection is still open.
    if (storedBegun()) {
        rollbackStored();
    }
    // Statements go first because they hold the database they were prepared on; the lock is
    // released last, after the file is closed.
    m_statements.clear();
    m_db.reset();
    m_lock.reset();
}

void FolderTableFile::prepareConnection()
{
    try {
        // The mode the connection opened with is remembered, so matchConnectionToTable can tell
        // when the table became read-only later.
        m_connectionReadOnly = isReadOnly();
        m_db = std::make_unique<SQLite::Database>(path().toStdString(),
                                                  m_connectionReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE,
                                                  busyTimeoutMs());
        // Reading the header tells a table from any other file before anything is written.
        std::string mode;
        {
            SQLite::Statement header(*m_db, "PRAGMA schema_version");
            // On a file that is not a database this read fails with SQLITE_NOTADB, reported below
            // as not a table file.
            stepPastJournals(header);
            SQLite::Statement journalMode(*m_db, "PRAGMA journal_mode");
            stepPastJournals(journalMode);
            mode = journalMode.getColumn(0).getString();
        } // the statements end here, and with them their read of the table
        // A mode such as "wal" is switched to "delete" on a writable table; a read-only table
        // cannot be switched, so opening it fails.
        if (mode != "delete") {
            // A write-ahead log cannot be shared on network folders: always the rollback journal.
            if (isReadOnly()) {
                throw EngineError(
                    QStringLiteral("The table \"%1\" uses journal mode \"%2\" and is read-only, so it cannot be "
                                   "shared safely.")
                        .arg(fileName(), QString::fromStdString(mode)),
                    EngineError::Kind::ReadOnly);
            }
            m_db->execAndGet("PRAGMA journal_mode=DELETE");
        }
        // synchronous=FULL makes SQLite sync to disk at the critical moments of every commit.
        m_db->exec("PRAGMA synchronous=FULL");
    } catch (const SQLite::Exception& error) {
        // fail always throws, so the checks below see only the other errors.
        if (error.getExtendedErrorCode() == SQLITE_READONLY_ROLLBACK || error.getErrorCode() == SQLITE_BUSY ||
            error.getErrorCode() == SQLITE_LOCKED) {
            fail(error); // another program holds the table: said as for any other wait
        }
        if (error.getErrorCode() == SQLITE_NOTADB || error.getErrorCode() == SQLITE_CORRUPT) {
            throw EngineError(QStringLiteral("The file \"%1\" is not a table file, or it is damaged.").arg(fileName()),
                              EngineError::Kind::NotATable);
        }
        throw EngineError(
            QStringLiteral("The table \"%1\" cannot be opened: %2").arg(fileName(), QString::fromUtf8(error.what())));
    }
}

void FolderTableFile::matchConnectionToTable()
{
    // A table that became read-only after opening gets a read-only connection, but only when no
    // statement runs and no transaction is open, since clearing the statements would destroy ones
    // in use.
    if (isReadOnly() && !m_connectionReadOnly && m_statementsRunning == 0 && !storedBegun()) {
        m_statements.clear();
        m_db.reset();
        prepareConnection();
    }
}

void FolderTableFile::noteWhatThisUserCannotWrite()
{
    if (isReadOnly()) {
        return;
    }
    const QString folder = QFileInfo(path()).path();
    // sqlite3_db_readonly answers 1 when SQLite opened the file read-only, as it does for a file
    // this user cannot write even when read-write was asked for.
    if (sqlite3_db_readonly(m_db->getHandle(), "main") == 1) {
        becomeReadOnly(ReadOnlyCause::ClosedToThisPerson,
                       QStringLiteral("You may not write the table file \"%1\".").arg(fileName()));
    } else if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        // A change writes its rollback journal beside the table, so it needs a folder it can add files to.
        becomeReadOnly(ReadOnlyCause::ClosedToThisPerson,
                       QStringLiteral("You may not make files in the folder \"%1\", where a table keeps its "
                                      "journal while it changes.")
                           .arg(folder));
    }
}

void FolderTableFile::loadSchema()
{
    QStringList tables;
    // The ESCAPE makes '_' literal, so only names beginning "sqlite_" are skipped, and a name such
    // as "sqliteXlog" counts as a table.
    withRows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                            "ESCAPE '\\' ORDER BY rowid"),
             {}, [&](TableRows& rows) {
                 while (rows.next()) {
                     tables << rows.value(0).toString();
                 }
             });
    // A file with no table or with two is refused with its count, as in "holds 2 tables instead of
    // one".
    if (tables.size() != 1) {
        throw EngineError(QStringLiteral("The file \"%1\" is not a table file: it holds %2 tables instead of one.")
                              .arg(fileName())
                              .arg(tables.size()),
                          EngineError::Kind::NotATable);
    }
    QList<FieldDef> fields;
    // pk is the column's place in the primary key, so 1 marks its first column; the table name is
    // bound rather than spliced into the text.
    withRows(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {tables.first()}, [&](TableRows& rows) {
        while (rows.next()) {
            fields << fieldFromDeclaration(rows.value(0).toString(), rows.value(1).toString(),
                                           rows.value(2).toLongLong() == 1);
        }
    });
    setSchema(std::make_shared<const TableSchema>(tables.first(), fileName(), fields));
}

quint64 FolderTableFile::changeStamp()
{
    qint64 dataVersion = 0;
    withRows(QStringLiteral("PRAGMA data_version"), {}, [&](TableRows& rows) {
        if (rows.next()) {
            dataVersion = rows.value(0).toLongLong();
        }
    });
    // data_version changes when another connection commits but not for this connection's own
    // commits, which m_localCommits counts: data_version 3 with 2 local commits gives 0x300000002.
    return (quint64(dataVersion) << 32) ^ m_localCommits;
}

void FolderTableFile::withRows(const QString& sql, const QVariantList& params,
                               const std::function<void(TableRows&)>& work)
{
    withStatement(sql, params, [&](SQLite::Statement& statement) {
        StatementRows rows(statement);
        work(rows);
    });
}

void FolderTableFile::withStatement(const QString& sql, const QVariantList& params,
                                    const std::function<void(SQLite::Statement&)>& work)
{
    // A table that became read-only since the last statement gets its read-only connection before
    // anything is prepared.
    matchConnectionToTable();
    std::unique_ptr<SQLite::Statement> own; // for a statement already running further up the stack
    SQLite::Statement* statement = nullptr;
    bool* inUse = nullptr;
    try {
        // The busy timeout is set for each statement, so each honours the WaitLimit in force now.
        m_db->setBusyTimeout(busyTimeoutMs());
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
        // A cached statement already running (the same SQL inside the work of an outer call)
        // cannot be stepped twice, so a fresh one is prepared and dropped at the end.
        if (found->second.inUse) {
            own = std::make_unique<SQLite::Statement>(*m_db, sql.toStdString());
            statement = own.get();
        } else {
            statement = found->second.statement.get();
            inUse = &found->second.inUse;
            *inUse = true;
        }
    } catch (const SQLite::Exception& error) {
        // fail throws, so statement is set whenever the code below runs.
        fail(error);
    }
    // Release runs on every exit, exceptions included: it lowers the running count, resets and
    // unbinds the statement for its next use, and frees its cache slot.
    struct Release
    {
        SQLite::Statement& statement;
        bool* inUse;
        int& running;
        ~Release()
        {
            --running;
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
    } release{*statement, inUse, m_statementsRunning};
    // The running count keeps matchConnectionToTable from replacing the connection under this
    // statement.
    ++m_statementsRunning;
    try {
        bindAll(*statement, params);
        work(*statement);
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
}

int FolderTableFile::execute(const QString& sql, const QVariantList& params)
{
    int changed = 0;
    // exec returns the number of rows the statement changed.
    withStatement(sql, params, [&](SQLite::Statement& statement) { changed = statement.exec(); });
    return changed;
}

QString FolderTableFile::integrityCheck()
{
    QString result;
    // quick_check answers "ok" in its first row when it finds no problem; only that first row is
    // kept.
    withRows(QStringLiteral("PRAGMA quick_check"), {}, [&](TableRows& rows) {
        if (rows.next()) {
            result = rows.value(0).toString();
        }
    });
    return result;
}

bool FolderTableFile::hasIndex(const QString& name)
{
    bool found = false;
    // Any row means the index exists; the name is compared exactly.
    withRows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {name},
             [&](TableRows& rows) { found = rows.next(); });
    return found;
}

void FolderTableFile::createIndex(const QString& name, const FieldDef& field)
{
    // IF NOT EXISTS makes a repeated call do nothing; both names are quoted as identifiers and the
    // field gives its order expression.
    execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                .arg(SqlText::identifier(name), SqlText::identifier(schema()->tableName()),
                     SqlText::orderExpression(field)));
}

void FolderTableFile::dropIndex(const QString& name)
{
    execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(SqlText::identifier(name)));
}

// Transaction statements bypass withStatement: no connection matching, binding or running count
// here, and errors stay SQLite exceptions for the caller to report.
void FolderTableFile::control(const std::string& sql)
{
    const QString key = QString::fromStdString(sql);
    auto found = m_statements.find(key);
    if (found == m_statements.end()) {
        found =
            m_statements.emplace(key, CachedStatement{std::make_unique<SQLite::Statement>(*m_db, sql), false}).first;
    }
    SQLite::Statement& statement = *found->second.statement;
    try {
        statement.exec();
    } catch (const SQLite::Exception&) {
        // tryReset after a failure leaves the cached statement usable again; the original
        // exception goes on.
        statement.tryReset();
        throw;
    }
    statement.reset();
}

void FolderTableFile::beginStored()
{
    try {
        m_db->setBusyTimeout(busyTimeoutMs());
        // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout, so a busy
        // table fails here rather than at the first write.
        control("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& error) {
        fail(error);
    }
}

void FolderTableFile::commitStored()
{
    // COMMIT is sent only while a transaction is open; a failed commit is rolled back first, then
    // reported.
    if (sqlite3_get_autocommit(m_db->getHandle()) == 0) {
        try {
            control("COMMIT");
        } catch (const SQLite::Exception& error) {
            rollbackStored();
            fail(error);
        }
    }
    // Counted even when no transaction was open, so changeStamp moves after each commitStored that
    // returns.
    ++m_localCommits;
}

void FolderTableFile::rollbackStored() noexcept
{
    try {
        if (sqlite3_get_autocommit(m_db->getHandle()) == 0) {
            control("ROLLBACK");
        }
    } catch (const std::exception&) {
        // The transaction is gone either way; the failure that caused the rollback is the one to report.
    }
}

void FolderTableFile::fail(const SQLite::Exception& error) const
{
    const QString detail = QString::fromUtf8(error.what());
    // Checked before the switch because its primary code is SQLITE_READONLY, which would otherwise
    // read as a table that cannot be written.
    if (error.getExtendedErrorCode() == SQLITE_READONLY_ROLLBACK) {
        throw EngineError(QStringLiteral("The table \"%1\" holds a change that another program has not finished, "
                                         "and this program only reads it; please try again. (A change left "
                                         "unfinished by a program that ended is undone by the next program that "
                                         "changes the table.)")
                              .arg(fileName()),
                          EngineError::Kind::Busy);
    }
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
    case SQLITE_FULL:
        throw EngineError(QStringLiteral("The disk that holds the table \"%1\" is full.").arg(fileName()),
                          EngineError::Kind::DiskFull);
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        throw EngineError(QStringLiteral("The table \"%1\" cannot be written: %2").arg(fileName(), detail),
                          EngineError::Kind::ReadOnly);
    // Unique and primary key violations become DuplicateKey; any other constraint passes SQLite's
    // message on as Refused.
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

} // namespace tarnbeck
