/*
 * Runs the receptionist's board grid over the roster table mainTblInOut1, which is reached through
 * the shared BoardParts. Each view command changes the roster's filter and the OutViewActive flag,
 * then calls reloadBoard so the model, the grid's cursor and the line painting all match the
 * table. Commands that open a window or change data pause the refresh and shutdown timers around
 * their work. cursorOnSelectedRow and serverReached act as gates that other commands check before
 * they change a person's row.
 */
#include "lobbyboard/BoardViews.h"

#include "engine/EngineError.h"
#include "engine/Table.h"
#include "lobbyboard/BoardParts.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/PikColorsTexts.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmPikColors.h"
#include "lobbyboard/TfrmSearch.h"
#include "shared/BoardTables.h"
#include "shared/BoardViewConditions.h"
#include "shared/Prompter.h"
#include "shared/RosterEdits.h"
#include "widgets/BusyCursor.h"
#include "widgets/DataGrid.h"
#include "widgets/GridDelegate.h"
#include "widgets/ServerAwayNotice.h"

namespace tarnbeck {

using namespace board;

BoardViews::BoardViews(BoardParts& parts, std::function<QString()> inTitle)
    : m_parts(parts), m_inTitle(std::move(inTitle))
{}

void BoardViews::setUpGrid()
{
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    BoardGrid::setUp(*m_parts.theGrid, font, BoardGrid::columns(BoardGrid::Kind::Receptionist));
    updateGridLines();
}

void BoardViews::updateGridLines()
{
    // Lines are painted only in the out view while the roster is filtered.
    BoardGrid::paintLines(*m_parts.theGrid, m_parts.OutViewActive && m_parts.dm.mainTblInOut1.filtered());
}

CellStyle BoardViews::theGridCalcCellColors(const Record& row, int column) const
{
    // A row counts as "in" when its Situation text equals the current in title, which is fetched
    // on each call.
    const bool in = row.text(field::Situation) == m_inTitle();
    return BoardGrid::cellStyle(in, m_parts.OutViewActive && m_parts.dm.mainTblInOut1.filtered(), column, colors);
}

void BoardViews::GetColors()
{
    // Reads the colours from the settings file, passing the current colours along, then reloads so
    // every cell is styled again.
    colors = BoardColors::read(m_parts.settingsPath, colors);
    m_parts.model->reload();
}

void BoardViews::ChangeScreenColors1Click(QWidget* window)
{
    m_parts.timers.pause();
    // pause leaves Timer2 running, so it is stopped here as well.
    m_parts.timers.Timer2.stop();
    try {
        // The chooser needs more than one row on the roster.
        if (m_parts.dm.mainTblInOut1.recordCount() > 1) {
            m_parts.prompter.information(screencolors::CheckSomeoneOutFirst);
            // The preview shares the roster's cursor: it opens on the board's person, and the board
            // follows the row clicked there.
            cursorOnSelectedRow();
            {
                // The chooser lives in its own scope, so it is destroyed before the colours are
                // read again.
                TfrmPikColors chooser(m_parts.dm.mainTblInOut1, colors, m_parts.prompter, m_parts.settingsPath, window);
                chooser.exec();
            }
            GetColors();
            reloadBoard();
        } else {
            m_parts.prompter.information(screencolors::AddNamesFirst);
        }
    } catch (const std::exception& error) {
        m_parts.prompter.error(QString::fromUtf8(error.what()));
    }
    // Reached after an error too, so the timers always resume.
    m_parts.timers.resume();
}

void BoardViews::reloadBoard()
{
    m_parts.model->reload();
    m_parts.theGrid->followTableCursor();
    updateGridLines();
    m_parts.theGrid->viewport()->update();
}

void BoardViews::reloadBoardOn(std::optional<qint64> person)
{
    if (person) {
        m_parts.dm.mainTblInOut1.gotoRecord(*person); // someone removed meanwhile leaves the cursor where it is
    }
    reloadBoard();
}

bool BoardViews::serverReached()
{
    // With no notice, or with no server outage shown, changes go ahead without a refresh.
    ServerAwayNotice* notice = m_parts.serverAway;
    if (notice == nullptr || !notice->away()) {
        return true;
    }
    try {
        m_parts.dm.mainTblInOut1.refresh();
    } catch (const std::exception& error) {
        // Only an unreachable server is handled here; any other error passes to the caller.
        if (!isServerUnreachable(error)) {
            throw;
        }
        showServerAway(QString::fromUtf8(error.what()));
        // The busy cursor is put back before the message box opens.
        BusyCursor::restoreNormal();
        m_parts.prompter.information(notice->reason());
        return false;
    }
    notice->serverBack();
    reloadBoard();
    return true;
}

void BoardViews::showServerAway(const QString& reason)
{
    if (m_parts.serverAway != nullptr) {
        m_parts.serverAway->serverAway(reason);
    }
}

bool BoardViews::cursorOnSelectedRow()
{
    // The grid's current row, or -1 when no cell is current, is re-read into the roster's cursor.
    if (m_parts.model->fetchCurrent(m_parts.theGrid->currentIndex().row())) {
        return true;
    }
    reloadBoard();
    return false;
}

void BoardViews::focusFirstColumn()
{
    DataGrid& grid = *m_parts.theGrid;
    grid.setFocus();
    // A model with no current row, which gives -1, falls back to the first row.
    const int row = std::max(m_parts.model->currentRow(), 0);
    grid.setCurrentCell(row, grid.firstColumn());
}

void BoardViews::showView(bool outViewActive, const QString& filter)
{
    try {
        BusyCursorScope busy;
        m_parts.timers.pause();
        m_parts.OutViewActive = outViewActive;
        Table& roster = m_parts.dm.mainTblInOut1;
        // The roster is refreshed before the filter is set, so the view shows stored data.
        roster.refresh();
        roster.setFilter(filter);
        roster.setFiltered(true);
        reloadBoard();
        focusFirstColumn();
        m_parts.timers.resume();
    } catch (const std::exception&) {
        BusyCursor::restoreNormal(); // the timers stay as they were at the failure
    }
}

void BoardViews::WhosNotIn1Click()
{
    showView(true, BoardViewConditions::OutOnly);
}

void BoardViews::ShowOnlyWhosIn1Click()
{
    showView(false, BoardViewConditions::InOnly);
}

void BoardViews::ShowEveryone1Click()
{
    try {
        BusyCursorScope busy;
        m_parts.timers.pause();
        Table& roster = m_parts.dm.mainTblInOut1;
        // Only an open roster is unfiltered and refreshed; the grid is reloaded in either case.
        if (roster.isOpen()) {
            roster.setFiltered(false);
            roster.refresh();
        }
        reloadBoard();
        focusFirstColumn();
        m_parts.timers.resume();
    } catch (const std::exception&) {
        BusyCursor::restoreNormal();
    }
}

void BoardViews::ShowThisDept1Click()
{
    m_parts.prompter.information(lobby::SelectedDeptHint);
}

void BoardViews::ShowAllDepartments1Click()
{
    m_parts.prompter.information(lobby::AllDepartmentsHint);
}

void BoardViews::MoveAColumn1Click()
{
    m_parts.prompter.information(lobby::ArrangeColumnsHint);
}

void BoardViews::theGridDblClick()
{
    Table& roster = m_parts.dm.mainTblInOut1;
    const int column = m_parts.theGrid->currentColumn();
    // The Notes column opens a memo editor on the person's Job_Site text, once the live cell
    // editor has been committed.
    if (column == BoardColumn::Notes) {
        m_parts.delegate->commitLiveEditor();
        if (!cursorOnSelectedRow()) {
            return;
        }
        const std::optional<QString> notes =
            m_parts.prompter.editMemo(QStringLiteral("Comments"), roster.text(field::Job_Site));
        // A cancelled dialog or unchanged text writes nothing.
        if (notes && *notes != roster.text(field::Job_Site)) {
            roster.edit();
            roster.setValue(field::Job_Site, *notes);
            roster.post();
            m_parts.model->takeCurrentRow();
        }
        return;
    }
    if (column != BoardColumn::Dept) {
        return;
    }
    // A double-click on Dept toggles: if any filter is active it is removed, otherwise the board
    // is filtered to the person's department.
    if (roster.filtered()) {
        roster.setFiltered(false);
        reloadBoard();
        return;
    }
    m_parts.delegate->commitLiveEditor();
    if (!cursorOnSelectedRow()) {
        return;
    }
    m_parts.timers.pause();
    // The department filter is built from the person's AM_PM text.
    const QString filter = BoardViewConditions::department(roster.text(field::AM_PM));
    roster.setFilter(filter);
    roster.setFiltered(true);
    // Timer2 and the shutdown timer are started again, but Timer1 stays stopped after pause.
    m_parts.timers.Timer2.start();
    m_parts.timers.TimerShutDown.start();
    // A department view is not the out view, so no lines are painted.
    m_parts.OutViewActive = false;
    reloadBoard();
    m_parts.theGrid->setCurrentCell(std::max(m_parts.model->currentRow(), 0), m_parts.theGrid->firstColumn());
}

void BoardViews::deleteSelectedRow()
{
    m_parts.timers.pause();
    // The row is re-read only after OK, and nothing is removed if that person is already gone.
    if (m_parts.prompter.askOkCancel(DataGrid::DeleteRowQuestion) && cursorOnSelectedRow()) {
        RosterEdits::remove(m_parts.dm.mainTblInOut1);
        reloadBoard();
    }
    m_parts.timers.resume();
}

void BoardViews::theGridKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    const int column = m_parts.theGrid->currentColumn();
    // Any key but Ctrl in the Status column shows a message and cancels the row's edit.
    if (column == BoardColumn::Status && key != Qt::Key_Control) {
        m_parts.timers.pause();
        m_parts.prompter.information(lobby::NoEntriesInStatus);
        m_parts.dm.mainTblInOut1.cancel();
        m_parts.timers.resume();
        return;
    }
    // In the editable columns, each key other than Alt pauses the refresh and restarts Timer2, so
    // posting happens 5 seconds after the last key.
    if ((column == BoardColumn::Notes || column == BoardColumn::Phone || column == BoardColumn::Dept) &&
        key != Qt::Key_Alt) {
        m_parts.timers.pause();
        m_parts.timers.Timer2.stop();
        m_parts.timers.Timer2.start();
        m_parts.timers.TimerShutDown.start();
    }
}

void BoardViews::Search1Click(QWidget* window)
{
    // Search does nothing while the welcome is shown.
    if (m_parts.welcomeShown) {
        return;
    }
    m_parts.timers.pause();
    {
        TfrmSearch search(*m_parts.model, *m_parts.theGrid, window);
        search.exec();
    }
    focusFirstColumn();
    m_parts.timers.resume();
}

} // namespace tarnbeck
