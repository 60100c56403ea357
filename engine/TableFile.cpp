#include "engine/TableFile.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/WriteTransaction.h"
#include "engine/folder/FolderTableFile.h"
#include "engine/server/ServerOffice.h"
#include "engine/server/ServerTableFile.h"

#include <QFileInfo>
#include <map>

namespace tarnbeck {

namespace {

// Every open table of this process by its key; the program runs on one thread.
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

// The folders (canonical paths) whose tables this program only reads, each as often as it said so.
std::map<QString, int>& foldersOnlyRead()
{
    static std::map<QString, int> folders;
    return folders;
}

} // namespace

TableFile::ReadingOnly::ReadingOnly(const QString& folder) : m_folder(QFileInfo(folder).canonicalFilePath())
{
    ++foldersOnlyRead()[m_folder];
}

TableFile::ReadingOnly::~ReadingOnly()
{
    if (--foldersOnlyRead()[m_folder] == 0) {
        foldersOnlyRead().erase(m_folder);
    }
}

bool TableFile::onlyReadsIn(const QString& folder)
{
    return foldersOnlyRead().contains(QFileInfo(folder).canonicalFilePath());
}

std::shared_ptr<TableFile> TableFile::open(const QString& folder, const QString& fileName)
{
    if (const std::optional<ServerOffice> server = ServerOffice::of(folder)) {
        // A table that the server does not hold but the folder does (one set aside by a repair, say)
        // is the folder's file; one held by both is refused by the server's side.
        const bool asFile = QFileInfo(FileNames::resolve(folder, fileName)).isFile();
        if (!asFile || server->table(fileName)) {
            return ServerTableFile::open(*server, fileName);
        }
    }
    return FolderTableFile::open(folder, fileName);
}

void TableFile::remember(const QString& key, const std::shared_ptr<TableFile>& file)
{
    openFiles()[key] = file;
}

std::shared_ptr<TableFile> TableFile::openAlready(const QString& key)
{
    auto& files = openFiles();
    std::erase_if(files, [](const auto& entry) { return entry.second.expired(); });
    if (auto found = files.find(key); found != files.end()) {
        return found->second.lock();
    }
    return nullptr;
}

TableFile::TableFile(QString path, QString fileName) : m_path(std::move(path)), m_fileName(std::move(fileName)) {}

TableFile::~TableFile() = default;

void TableFile::becomeReadOnly(ReadOnlyCause cause, const QString& reason)
{
    m_readOnly = true;
    m_readOnlyCause = cause;
    m_readOnlyReason = reason;
}

QString TableFile::changesStoppedReason(const QString& folder)
{
    const auto closed = foldersClosedToChanges().find(QFileInfo(folder).canonicalFilePath());
    return closed == foldersClosedToChanges().end() ? QString() : closed->second;
}

void TableFile::stopChangesIn(const QString& folder, const QString& reason)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    foldersClosedToChanges()[canonical] = reason;
    for (const auto& [key, weak] : openFiles()) {
        const std::shared_ptr<TableFile> file = weak.lock();
        if (file && file->keptByFolderLocks() &&
            QFileInfo(QFileInfo(file->path()).path()).canonicalFilePath() == canonical &&
            file->m_readOnlyCause != ReadOnlyCause::MarkedReadOnly) {
            file->becomeReadOnly(ReadOnlyCause::LocksStayHere, reason);
            file->onChangesStopped();
        }
    }
}

void TableFile::requireWritable() const
{
    if (m_readOnly) {
        throw EngineError(QStringLiteral("The table \"%1\" is read-only: the change was not saved. %2")
                              .arg(fileName(), m_readOnlyReason),
                          EngineError::Kind::ReadOnly);
    }
}

void TableFile::beginWrite()
{
    if (m_writeDepth == 0 && !m_readOnly) {
        beginStored();
        m_storedBegun = true;
        m_writeFailed = false;
    }
    ++m_writeDepth;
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
    m_writeDepth = 0;
    // Whether a transaction was begun, not whether the table is writable now: a table may become
    // read-only while a change is under way (stopChangesIn), and the change still ends.
    if (m_storedBegun) {
        m_storedBegun = false;
        commitStored();
        committedHere();
    }
}

void TableFile::rollbackWrite()
{
    if (m_writeDepth > 1) {
        --m_writeDepth;
        m_writeFailed = true;
        return;
    }
    m_writeDepth = 0;
    if (m_storedBegun) {
        m_storedBegun = false;
        rollbackStored();
    }
}

quint64 TableFile::withRowsAfterStamp(const QString& sql, const QVariantList& params,
                                      const std::function<void(TableRows&)>& work)
{
    const quint64 stamp = changeStamp();
    withRows(sql, params, work);
    return stamp;
}

int TableFile::change(const QString& sql, const QVariantList& params, const std::function<void(TableRows&)>& work)
{
    requireWritable();
    return m_writeDepth > 0 ? TableFile::changeAlone(sql, params, work) : changeAlone(sql, params, work);
}

int TableFile::changeAlone(const QString& sql, const QVariantList& params, const std::function<void(TableRows&)>& work)
{
    WriteTransaction transaction(*this);
    int changed = 0;
    if (work) {
        withRows(sql, params, work);
    } else {
        changed = execute(sql, params);
    }
    transaction.commit();
    return changed;
}

Record readRecord(TableRows& rows, const std::shared_ptr<const TableSchema>& schema, int orderField)
{
    // The key is read first: reading a column as text may change the type that it reports.
    StoredValue orderKey = orderField >= 0 ? rows.stored(orderField + 1) : StoredValue();
    QVector<QVariant> values;
    values.reserve(schema->fieldCount());
    for (int i = 0; i < schema->fieldCount(); ++i) {
        values << fromStorage(schema->field(i), rows.value(i + 1));
    }
    const qint64 id = rows.value(0).toLongLong();
    if (orderField < 0) {
        return Record(schema, id, std::move(values));
    }
    return Record(schema, id, std::move(values), orderField, std::move(orderKey));
}

} // namespace tarnbeck
