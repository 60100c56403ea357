/*
 * Declares the office's tables in one place. Each definition function gives a file name, typed
 * fields with widths and labels, a unique field (empty for none) and a row limit (0 in all but the
 * event titles). officeTables gathers the tables with their index files into a static list built
 * on first call. The other functions derive from that list: a lookup by file name, the definitions
 * and indexes every office has, and the full set of names a folder may hold. The set-aside lists
 * add names that are not declared tables.
 */
#include "shared/BoardTables.h"

#include "engine/server/ServerOffice.h"
#include "shared/WebAddress.h"
#include "shared/WebLinks.h"

namespace tarnbeck::board {

TableDefinition inOutDefinition()
{
    // Logon is the roster's unique field. Job_Site is a memo, so it has width 0.
    return {InOutTable,
            {
                {field::EmpName, FieldType::Text, 25, QStringLiteral("Employee  Name")},
                {field::Logon, FieldType::Text, 25, QStringLiteral("Network Login Name")},
                {field::Situation, FieldType::Text, 17, QStringLiteral("Status")},
                {field::Back_At, FieldType::Text, 8, QStringLiteral("Return Time")},
                {field::Job_Site, FieldType::Memo, 0, QStringLiteral("Comments")},
                {field::AM_PM, FieldType::Text, 10, QStringLiteral("Dept.")},
                {field::Return_Date, FieldType::Date, 0, QStringLiteral("Return Date")},
                {field::Cell_Phone, FieldType::Text, 12, QStringLiteral("Contact")},
            },
            field::Logon,
            0};
}

TableDefinition eventLogDefinition()
{
    // UniqueWhileEmpty pairs Logon with Time_In, keeping one row per person with no time in.
    // TheRecNo counts up by itself and has no label.
    return {EventLogTable,
            {
                {field::Logon, FieldType::Text, 25, QStringLiteral("NAME")},
                {field::Time_Out, FieldType::DateTime, 0, QStringLiteral("SIGNED  OUT")},
                {field::Time_In, FieldType::DateTime, 0, QStringLiteral("SIGNED  BACK  IN")},
                {field::Situation, FieldType::Text, 17, QStringLiteral("STATUS")},
                {field::Job_Site, FieldType::Text, 35, QStringLiteral("COMMENTS")},
                {field::TheRecNo, FieldType::AutoInc, 0, QString()},
            },
            QString(),
            0,
            UniqueWhileEmpty{field::Logon, field::Time_In}};
}

TableDefinition choicesDefinition()
{
    // EventCount, 9, is the row limit, matching the nine titles of builtInTitles.
    return {ChoicesTable,
            {
                {field::EventNumber, FieldType::Integer, 0, QStringLiteral("Event Number")},
                {field::EventName, FieldType::Text, 16, QStringLiteral("Event Name")},
            },
            QString(),
            EventCount};
}

TableDefinition backAtDefinition()
{
    return {BackAtTable, {{field::ReturnTime, FieldType::Text, 10, QStringLiteral("Return Time")}}, QString(), 0};
}

const QList<OfficeTable>& officeTables()
{
    // The list is built once and kept for the program's life, so officeTable can hand out pointers
    // into it. The event log has two indexes on Logon, and only the web links table is marked
    // MadeOnFirstUse.
    static const QList<OfficeTable> tables = {
        OfficeTable(inOutDefinition(), {{NamesIndex, field::EmpName}}),
        OfficeTable(backAtDefinition()),
        OfficeTable(eventLogDefinition(), {{RecNoIndex, field::TheRecNo},
                                           {PersonIndex, field::Logon},
                                           {LogonIndex, field::Logon},
                                           {OutIndex, field::Time_Out},
                                           {InIndex, field::Time_In}}),
        OfficeTable(choicesDefinition()),
        OfficeTable(WebLinks::definition(), {}, OfficeTable::Presence::MadeOnFirstUse),
    };
    return tables;
}

const OfficeTable* officeTable(const QString& fileName)
{
    for (const OfficeTable& table : officeTables()) {
        // Case is ignored, so "inout.dat" finds InOut.dat.
        if (table.fileName().compare(fileName, Qt::CaseInsensitive) == 0) {
            return &table;
        }
    }
    return nullptr;
}

QStringList repairMarkers()
{
    return {RosterRepairMarker, LogRepairMarker};
}

QStringList setAsideTables()
{
    // The two markers plus Choices1.dat and the three New*.dat names make six set-aside tables.
    return repairMarkers() << QStringLiteral("Choices1.dat") << QStringLiteral("NewOutIn.dat")
                           << QStringLiteral("NewEventLog.dat") << QStringLiteral("NewChoices.dat");
}

QStringList setAsideIndexes()
{
    return {QStringLiteral("idxEmpName.ind"), QStringLiteral("idxLogon.ind"), QStringLiteral("idxTimeIn.ind"),
            QStringLiteral("idxTimeOut.ind")};
}

QStringList officeFileNames()
{
    QStringList names;
    for (const OfficeTable& table : officeTables()) {
        names << table.fileNames();
    }
    for (const QString& table : setAsideTables()) {
        // Set-aside tables are not declared, so their side files are worked out by OfficeTable
        // from each name.
        names << table << OfficeTable::sideFileNamesOf(table);
    }
    names << setAsideIndexes() << QString::fromLatin1(ServerOffice::FileName) << WebAddress::FileName;
    return names;
}

QList<TableDefinition> allDefinitions()
{
    QList<TableDefinition> definitions;
    for (const OfficeTable& table : officeTables()) {
        // Only tables for which inEveryOffice holds are taken, in declared order.
        if (table.inEveryOffice()) {
            definitions << table.definition();
        }
    }
    return definitions;
}

QList<IndexDefinition> allIndexes()
{
    QList<IndexDefinition> indexes;
    for (const OfficeTable& table : officeTables()) {
        if (table.inEveryOffice()) {
            for (const OfficeIndex& index : table.indexes()) {
                // Each index is tied to its table's file name, so the event log gives five
                // entries, two of them on Logon.
                indexes << IndexDefinition{index.fileName, table.fileName(), index.field};
            }
        }
    }
    return indexes;
}

QStringList builtInTitles()
{
    // Nine titles, one for each row the event titles table allows.
    return {QStringLiteral("In"),
            QStringLiteral("Lunch"),
            QStringLiteral("In Meeting"),
            QStringLiteral("At Job Site"),
            QStringLiteral("With Customer"),
            QStringLiteral("Medical / Sick"),
            QStringLiteral("Gone For The Day"),
            QStringLiteral("Vacation"),
            QStringLiteral("Other")};
}

} // namespace tarnbeck::board
