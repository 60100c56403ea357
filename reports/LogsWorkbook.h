#pragma once

#include <QString>

namespace tarnbeck {

class Table;

inline const QString LogsSheetName = QStringLiteral("Event Logs");

// Writes the history rows that the log handle lets through, in its order, into a new workbook of
// one sheet "Event Logs": the titles in A1:G1, row 2 empty, one row per history row from row 3.
// Returns false (with the reason in `error`) when the file could not be written, or when it would
// replace one of an office's own files (see ExportTarget); nothing is then left under `fileName`.
bool saveLogsToWorkbook(Table& log, const QString& fileName, QString* error = nullptr);

} // namespace tarnbeck
