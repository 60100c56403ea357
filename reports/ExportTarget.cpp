/*
 * Checks export file names. workbookName gives a chosen name the .xlsx suffix where it is needed.
 * refusal returns a message when a name would land on one of an office's own files in a folder
 * that is an office folder, and an empty string otherwise.
 */
#include "reports/ExportTarget.h"

#include "engine/FileNames.h"
#include "engine/OfficePresence.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"

#include <QFileInfo>
#include <QStringList>

namespace tarnbeck::ExportTarget {

using namespace board;

namespace {

bool isOfficeFolder(const QString& folder, const QString& officeFolder)
{
    // canonicalFilePath is empty for a folder that does not exist, and it resolves links, so the
    // comparison with officeFolder matches the same folder under different spellings.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) {
        return false; // no such folder: nothing in it can be replaced
    }
    // A server office's folder is known by its server file alone, without asking the server.
    return ServerOffice::isNamedIn(folder) || FileNames::exists(folder, InOutTable) ||
           (!officeFolder.isEmpty() && canonical == QFileInfo(officeFolder).canonicalFilePath());
}

} // namespace

QString workbookName(const QString& chosen)
{
    const QString suffix = QFileInfo(chosen).suffix();
    // "report" becomes "report.xlsx" and "report.XLS" becomes "report.XLS.xlsx", while
    // "report.csv" is kept as chosen.
    if (suffix.isEmpty() || suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) {
        return chosen + QStringLiteral(".xlsx");
    }
    return chosen;
}

QString refusal(const QString& fileName, const QString& officeFolder)
{
    const QFileInfo target(fileName);
    // Both tests must hold: the folder is an office's folder and the name is an office file name
    // or a presence file; office names are compared case-insensitively.
    if (!isOfficeFolder(target.absolutePath(), officeFolder) ||
        !(officeFileNames().contains(target.fileName(), Qt::CaseInsensitive) ||
          OfficePresence::isPresenceFile(target.fileName()))) {
        return {};
    }
    return QStringLiteral("\"%1\" is one of the office's own files (the tables, their index and lock files) in the "
                          "folder \"%2\". Nothing was saved and nothing was changed; please choose another name or "
                          "another folder for the workbook.")
        .arg(target.fileName(), target.absolutePath());
}

} // namespace tarnbeck::ExportTarget
