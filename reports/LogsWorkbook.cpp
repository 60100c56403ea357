/*
 * Exports the history table to a workbook. saveLogsToWorkbook first refuses names that would
 * replace an office's own files. It then writes a title row, an empty row and one row per history
 * row through WorkbookWriter. When finishing fails, it passes the writer's error text back to the
 * caller.
 */
#include "reports/LogsWorkbook.h"

#include "engine/Table.h"
#include "engine/TableFile.h"
#include "reports/ExportTarget.h"
#include "reports/WorkbookWriter.h"
#include "shared/BoardTables.h"

#include <QDateTime>
#include <QFileInfo>

namespace tarnbeck {

using namespace board;

namespace {

QVariantList workbookRow(const Record& row)
{
    // Each timestamp is split into a QDate cell and a QTime cell so the writer stores them with
    // its date and time formats; an invalid timestamp becomes null cells, which stay empty.
    const QDateTime out = row.value(field::Time_Out).toDateTime();
    const QDateTime in = row.value(field::Time_In).toDateTime();
    return {row.text(field::Logon),
            out.isValid() ? QVariant(out.date()) : QVariant(),
            out.isValid() ? QVariant(out.time()) : QVariant(),
            in.isValid() ? QVariant(in.date()) : QVariant(), // an absence not ended leaves both empty
            in.isValid() ? QVariant(in.time()) : QVariant(),
            row.text(field::Situation),
            row.text(field::Job_Site)};
}

} // namespace

bool saveLogsToWorkbook(Table& log, const QString& fileName, QString* error)
{
    // The office folder is the one holding the log's table file; a closed log gives an empty
    // folder, so refusal then relies on its other folder tests.
    const QString officeFolder = log.isOpen() ? QFileInfo(log.file().path()).absolutePath() : QString();
    if (const QString refused = ExportTarget::refusal(fileName, officeFolder); !refused.isEmpty()) {
        if (error != nullptr) {
            *error = refused;
        }
        return false;
    }
    WorkbookWriter workbook(fileName, LogsSheetName);
    workbook.addRow({QStringLiteral("Logon"), QStringLiteral("Date Out"), QStringLiteral("Time Out"),
                     QStringLiteral("Date Returned"), QStringLiteral("Time Returned"), QStringLiteral("Reason"),
                     QStringLiteral("Comments")});
    // An empty list leaves row 2 blank, so the history starts at row 3.
    workbook.addRow({});
    if (log.isOpen()) {
        // A closed log gives a workbook with only the title row and the blank row.
        log.forEachRow([&workbook](const Record& row) { workbook.addRow(workbookRow(row)); }, 2000);
    }
    const bool saved = workbook.finish();
    // The error text is set only on failure, and only when the caller asked for it.
    if (!saved && error != nullptr) {
        *error = workbook.errorText();
    }
    return saved;
}

} // namespace tarnbeck
