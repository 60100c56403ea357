#pragma once

#include "engine/FieldDef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnbeck {

// A named single-field index of an office table, kept in a file of its own.
struct OfficeIndex
{
    QString fileName; // "Namesidx.ind"
    QString field;
};

// One table that an office declares: its definition, its indexes, whether every office has it, and
// the files the engine keeps beside it. Whatever guards, checks, moves or upgrades an office's
// tables walks the declared tables, so a table is protected, checked and moved by being declared.
class OfficeTable
{
public:
    enum class Presence
    {
        EveryOffice,    // made with the office; missing means the office is damaged
        MadeOnFirstUse, // made by the first program that needs it; missing is normal
    };

    OfficeTable(TableDefinition definition, QList<OfficeIndex> indexes = {}, Presence presence = Presence::EveryOffice);

    const TableDefinition& definition() const { return m_definition; }
    const QString& fileName() const { return m_definition.fileName; }
    const QList<OfficeIndex>& indexes() const { return m_indexes; }
    Presence presence() const { return m_presence; }
    bool inEveryOffice() const { return m_presence == Presence::EveryOffice; }

    // The lock file a program holds while it has the table open ("InOut.net").
    QString lockFileName() const { return lockFileNameOf(fileName()); }
    // The lock file and the journal files the engine may keep beside the table.
    QStringList sideFileNames() const { return sideFileNamesOf(fileName()); }
    QStringList indexFileNames() const;
    // The table's file, its side files and its index files.
    QStringList fileNames() const;

    // The same for any table file of a folder, declared or not (a repair's set-aside table, say).
    static QString lockFileNameOf(const QString& tableFileName);
    static QStringList journalFileNamesOf(const QString& tableFileName);
    static QStringList sideFileNamesOf(const QString& tableFileName);

private:
    TableDefinition m_definition;
    QList<OfficeIndex> m_indexes;
    Presence m_presence;
};

} // namespace tarnbeck
