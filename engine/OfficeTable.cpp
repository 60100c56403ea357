/*
 * Derives the file names that belong to a table: its own file, a lock file with the extension
 * "net", three journal names made by appending suffixes to the table's name, and its declared
 * index files. The static forms take a bare file name, so undeclared tables get the same set.
 */
#include "engine/OfficeTable.h"

#include "engine/FileNames.h"

namespace tarnbeck {

OfficeTable::OfficeTable(TableDefinition definition, QList<OfficeIndex> indexes, Presence presence)
    : m_definition(std::move(definition)), m_indexes(std::move(indexes)), m_presence(presence)
{}

QStringList OfficeTable::indexFileNames() const
{
    QStringList names;
    for (const OfficeIndex& index : m_indexes) {
        names << index.fileName;
    }
    return names;
}

QStringList OfficeTable::fileNames() const
{
    // Order is the table file, then lock and journal files, then index files.
    return QStringList{fileName()} + sideFileNames() + indexFileNames();
}

QString OfficeTable::lockFileNameOf(const QString& tableFileName)
{
    return FileNames::withExtension(tableFileName, QStringLiteral("net"));
}

QStringList OfficeTable::journalFileNamesOf(const QString& tableFileName)
{
    // SQLite's rollback journal, and the files of write-ahead logging should one ever be left.
    return {tableFileName + QStringLiteral("-journal"), tableFileName + QStringLiteral("-wal"),
            tableFileName + QStringLiteral("-shm")};
}

QStringList OfficeTable::sideFileNamesOf(const QString& tableFileName)
{
    return QStringList{lockFileNameOf(tableFileName)} + journalFileNamesOf(tableFileName);
}

} // namespace tarnbeck
