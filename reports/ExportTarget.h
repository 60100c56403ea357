#pragma once

#include <QString>

namespace tarnbeck::ExportTarget {

// The name a workbook is saved under: ".xlsx" is added to a name without a suffix and to one that
// ends in ".xls" (the workbook is always .xlsx inside).
QString workbookName(const QString& chosen);

// Why nothing may be saved under `fileName`: it would replace one of an office's own files (a
// table, its journal or lock file, an index file or a repair's set-aside table) in `officeFolder`
// or in any other folder that holds an office's roster. Empty when the name may be used.
QString refusal(const QString& fileName, const QString& officeFolder);

} // namespace tarnbeck::ExportTarget
