/*
 * Carries out the roster and event-title commands on top of BoardViews and StatusCommands, sharing
 * the timers, grid, model and delegate through BoardParts. Every command first checks
 * serverReached and stops if that returns false. It then pauses some or all timers, closes or
 * commits the live cell editor, and runs its modal window or question. Afterwards it reloads the
 * board from the table and restarts the timers it stopped.
 */
#include "lobbyboard/EditorCommands.h"

#include "engine/Table.h"
#include "lobbyboard/BoardParts.h"
#include "lobbyboard/BoardViews.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/StatusCommands.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmChoices.h"
#include "lobbyboard/TfrmEditNames.h"
#include "lobbyboard/TfrmNewUser.h"
#include "shared/BoardTables.h"
#include "shared/Prompter.h"
#include "shared/RosterEdits.h"
#include "widgets/BusyCursor.h"
#include "widgets/DataGrid.h"
#include "widgets/GridDelegate.h"
#include "widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <optional>

namespace tarnbeck {

using namespace board;

EditorCommands::EditorCommands(BoardParts& parts, BoardViews& views, StatusCommands& commands, QWidget* window)
    : m_parts(parts), m_views(views), m_commands(commands), m_window(window)
{}

void EditorCommands::Add1Click()
{
    if (!m_views.serverReached()) {
        return;
    }
    m_parts.timers.pause();
    m_parts.timers.Timer2.stop();
    m_parts.prompter.information(lobby::AddNamesInfo);
    // The cell editor is closed, not committed, before the new-user window opens.
    m_parts.delegate->closeLiveEditor();
    {
        TfrmNewUser window(m_parts.dm.mainTblInOut1, m_parts.prompter, m_window);
        const QScreen* screen = m_window->screen() != nullptr ? m_window->screen() : QGuiApplication::primaryScreen();
        // If no screen is found, the window is sized for 96 dots per inch.
        ScreenFit::placeCentred(window, TfrmNewUser::sizeFor(screen != nullptr ? screen->logicalDotsPerInch() : 96));
        window.exec();
    }
    m_views.reloadBoard();
    m_parts.timers.resume();
}

void EditorCommands::Delete1Click()
{
    if (!m_views.serverReached()) {
        return;
    }
    m_parts.timers.pause();
    m_parts.delegate->commitLiveEditor();
    DataGrid& grid = *m_parts.theGrid;
    TableModel& model = *m_parts.model;
    const int row = grid.currentIndex().row();
    // The selection counts as a person only when it is a real row and not the grid's new-row line.
    const bool onARow = row >= 0 && row < model.rowCount() && !model.isNewRow(row);
    const QString name = onARow ? model.record(row).text(field::EmpName) : QString();
    // removeSelected runs only after Yes. A No, or a successful removal, skips the busy message. A
    // Yes with no person selected makes removeSelected return false, so the busy message shows.
    if (m_parts.prompter.askYesNo(lobby::removeNameQuestion(name)) && !removeSelected(onARow)) {
        m_parts.prompter.information(lobby::DeleteBusy);
        m_parts.timers.resume();
        return;
    }
    // The grid returns to the leftmost column of the model's current row, or of row 0.
    grid.setCurrentCell(std::max(model.currentRow(), 0), grid.firstColumn());
    m_parts.timers.resume();
}

bool EditorCommands::removeSelected(bool onARow)
{
    if (!onARow) {
        return false; // nobody to remove
    }
    try {
        // The person asked about, read afresh: one who is gone meanwhile is left gone.
        if (m_views.cursorOnSelectedRow()) {
            RosterEdits::remove(m_parts.dm.mainTblInOut1);
            m_views.reloadBoard();
        }
        // Also true when the person had already gone, since nothing is left to remove.
        return true;
    } catch (const std::exception&) {
        m_views.reloadBoard();
        return false;
    }
}

void EditorCommands::EditNames1Click()
{
    if (!m_views.serverReached()) {
        return;
    }
    BusyCursor::show();
    // Only Timer1 is stopped; the shutdown timer keeps running while the editor is open.
    m_parts.timers.Timer1.stop();
    m_parts.delegate->closeLiveEditor();
    // The editor opens on the person the receptionist has selected, and the board comes back to
    // that person wherever the editor moved the roster's cursor.
    Table& roster = m_parts.dm.mainTblInOut1;
    const std::optional<qint64> selected =
        m_views.cursorOnSelectedRow() ? std::optional<qint64>(roster.recordId()) : std::nullopt;
    {
        TfrmEditNames window(roster, m_parts.prompter, m_window);
        ScreenFit::placeCentred(window, window.size());
        BusyCursor::restoreNormal(); // the normal cursor while the window is up
        window.exec();
    }
    BusyCursor::restoreNormal();
    m_views.reloadBoardOn(selected);
    m_parts.timers.Timer1.start();
}

void EditorCommands::EventList1Click()
{
    if (!m_views.serverReached()) {
        return;
    }
    m_parts.prompter.information(lobby::EventTitlesInfo);
    m_parts.timers.pause();
    m_parts.delegate->commitLiveEditor();
    m_parts.dm.mainTblInOut1.refresh();
    m_views.reloadBoard();
    {
        TfrmChoices window(m_parts.dm.choicesTblChoices1, m_parts.prompter, m_window);
        ScreenFit::placeCentred(window, window.size());
        window.exec();
    }
    // mainTblChoices1 is opened again after the edits in choicesTblChoices1, so the new titles are
    // read from storage.
    m_parts.dm.mainTblChoices1.open();
    m_commands.UpdateEventTitles();
    m_views.reloadBoard(); // the rows' colours follow the first title
    m_parts.timers.resume();
}

} // namespace tarnbeck
