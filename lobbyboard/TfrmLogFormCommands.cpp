// The commands of the history logs window's menu: emptying, export, repair and the report.

#include "engine/Table.h"
#include "lobbyboard/BoardReports.h"
#include "lobbyboard/LogsTexts.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmLogForm.h"
#include "reports/ExportTarget.h"
#include "reports/LogsWorkbook.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/Prompter.h"
#include "widgets/BusyCursor.h"
#include "widgets/PagedTableModel.h"

#include <QFileInfo>
#include <optional>

namespace tarnbeck {

// Emptying needs a Yes to two questions in a row; a No to either one returns before anything is
// closed or deleted.
void TfrmLogForm::EmptyDatabase1Click()
{
    if (!m_prompter.askYesNo(lobby::logs::EmptyQuestion) || !m_prompter.askYesNo(lobby::logs::EmptyConfirm)) {
        return;
    }
    // The log handle is closed and the grid's rows dropped before the delete runs, and neither is
    // reopened here.
    log().close();
    m_model->clear(); // the grid stays empty until the window is opened again
    try {
        m_dm.sqlUpDate.close();
        m_dm.sqlUpDate.deleteAll();
    } catch (const std::exception&) {
        // On failure the cursor is put back to normal before the message; the log stays closed and
        // the grid empty.
        BusyCursor::restoreNormal();
        m_prompter.information(lobby::logs::EmptyFailed);
        return;
    }
    m_prompter.information(lobby::logs::Emptied);
}

void TfrmLogForm::RepairHistoryLogs1Click()
{
    m_prompter.information(lobby::logs::RepairIntro);
    // The handle is closed both before and after deleting the rows whose Logon field is empty.
    m_dm.sqlDeleteBlanks.close();
    m_dm.sqlDeleteBlanks.deleteWhereEmpty(board::field::Logon);
    m_dm.sqlDeleteBlanks.close();
    // Only an open log is refreshed and the grid reloaded; a log closed by emptying stays closed.
    if (log().isOpen()) {
        log().refresh();
        showRowsOfNow();
    }
    m_prompter.information(lobby::logs::RepairDone);
}

void TfrmLogForm::PrintReport1Click()
{
    if (!log().isOpen() || log().isEmpty()) {
        m_prompter.information(lobby::logs::NoReportData);
        return;
    }
    ReportShown = true;
    std::optional<BandedReport> report;
    {
        // The busy cursor lasts only while the report is built, not during the preview.
        BusyCursorScope busy;
        report = BoardReports::historyLogs(log(), m_clock.today());
    }
    m_prompter.previewReport(*report);
    FormActivate(); // the window has the focus back from the preview
}

void TfrmLogForm::ExportToExcel1Click()
{
    const std::optional<QString> chosen =
        m_prompter.askSaveFileName(lobby::logs::ExcelFilter, lobby::logs::ExcelSuffix);
    if (!chosen) {
        return;
    }
    const QString fileName = ExportTarget::workbookName(*chosen);
    // A non-empty refusal text, judged against the database folder, stops the export and is shown
    // as an error.
    if (const QString refused = ExportTarget::refusal(fileName, m_dm.TdbDatabase1.folder()); !refused.isEmpty()) {
        m_prompter.error(refused);
        return;
    }
    bool saved = false;
    {
        BusyCursorScope busy;
        saved = saveLogsToWorkbook(log(), fileName);
    }
    if (!saved) {
        m_prompter.information(lobby::logs::UnableToCreate);
        return;
    }
    m_prompter.information(lobby::logs::exported(QFileInfo(fileName).absoluteFilePath()));
    m_prompter.information(lobby::logs::MustReopen);
    // Only a saved workbook sets the close-program flag and accepts the window; a failed save
    // leaves it open.
    m_closeProgramAfterLogs = true;
    accept();
}

} // namespace tarnbeck
