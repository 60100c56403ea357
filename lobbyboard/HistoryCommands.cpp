/*
 * Runs the board's two history commands against the shared board parts. The logs command pauses
 * the timers and runs the optional index check. It then opens the history tables and shows the
 * logs window modally, and afterwards closes what it opened. The quick list builds a banded report
 * from the roster table and previews it. Each command resumes the timers at the end, unless the
 * logs window asked for the program to close.
 */
#include "lobbyboard/HistoryCommands.h"

#include "lobbyboard/BoardParts.h"
#include "lobbyboard/BoardReports.h"
#include "lobbyboard/BoardViews.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmLogForm.h"
#include "shared/Clock.h"
#include "shared/Prompter.h"
#include "widgets/BusyCursor.h"

#include <optional>

namespace tarnbeck {

HistoryCommands::HistoryCommands(BoardParts& parts, BoardViews& views, QWidget* window)
    : m_parts(parts), m_views(views), m_window(window)
{}

void HistoryCommands::Logs1Click()
{
    m_parts.timers.pause();
    if (CheckIndexes) {
        CheckIndexes();
    }
    Tdm1& dm = m_parts.dm;
    dm.mainTblInOut1.refresh();
    dm.TdbDatabase2.connect();
    dm.eventlogTblEventLog1.open();
    dm.eventlogTblInOut1.open();
    {
        // The inner scope ends the logs window before the tables it reads are closed below.
        TfrmLogForm logs(dm, m_parts.prompter, dm.clock(), m_parts.CloseProgramAfterLogs, m_window);
        logs.exec();
    }
    {
        BusyCursorScope busy;
        dm.eventlogTblEventLog1.close();
        dm.eventlogTblInOut1.close();
        dm.TdbDatabase2.disconnect();
    }
    // The logs window was handed this flag. When it is set, the board window closes and the timers
    // stay paused, because the program is ending.
    if (m_parts.CloseProgramAfterLogs) {
        if (m_window) {
            m_window->close();
        }
        return;
    }
    m_parts.timers.resume();
}

void HistoryCommands::QuickListReport1Click()
{
    m_parts.timers.pause();
    BusyCursor::show();
    Tdm1& dm = m_parts.dm;
    // The report is dated by the data module's clock, so tests that pass a fake clock get a fixed
    // date.
    std::optional<BandedReport> report = BoardReports::quickList(dm.mainTblInOut1, dm.clock().today());
    m_views.ShowEveryone1Click(); // also restarts the timers: they run while the preview is up
    m_parts.prompter.previewReport(*report);
    // The report is dropped before the cursor returns and the board reloads, and the grid goes
    // back to the first row.
    report.reset();
    BusyCursor::restoreNormal();
    dm.mainTblInOut1.first();
    m_views.reloadBoard();
    m_parts.timers.resume();
}

} // namespace tarnbeck
