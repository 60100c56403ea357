/*
 * Switches what the read-only board shows: every row, only those in, only those out, or one
 * department, and colours each cell by the person's situation. Each menu view change runs through
 * changeView, which stops the refresh timer, sets the filter and index on the shared table,
 * reloads the grid model and starts the timer again. The grid and model arrive later, through
 * setGrid, so reloadBoard and the moves to the first and last rows check for a model first. The
 * OutOnly flag, together with the table's filtered state, selects the out-only colours.
 */
#include "myboard/SummaryViews.h"

#include "engine/Table.h"
#include "myboard/SummaryTexts.h"
#include "shared/BoardTables.h"
#include "shared/BoardViewConditions.h"
#include "shared/Prompter.h"
#include "widgets/BusyCursor.h"
#include "widgets/DataGrid.h"

namespace tarnbeck::my {

using namespace board;

SummaryViews::SummaryViews(Table& view, Prompter& prompter, QTimer& timer1)
    : m_view(view), m_prompter(prompter), m_timer1(timer1)
{}

void SummaryViews::setGrid(DataGrid* grid, TableModel* model)
{
    m_grid = grid;
    m_model = model;
}

bool SummaryViews::outOnlyView() const
{
    // OutOnly is already true at creation, so the out-only colours also need a filter in force.
    return OutOnly && m_view.filtered();
}

CellStyle SummaryViews::theGridCalcCellColors(const Record& row, int column) const
{
    // The colours are the board's own: the receptionist's chosen colours do not apply here.
    return BoardGrid::cellStyle(BoardViewConditions::isInLiteral(row.text(field::Situation)), outOnlyView(), column,
                                BoardColors{});
}

// The refresh timer is stopped while the table is filtered and reordered, so no refresh runs in
// between; after a failure the timer is not started again and only the cursor is restored.
template <typename Change> void SummaryViews::changeView(Change change)
{
    try {
        BusyCursorScope busy;
        m_timer1.stop();
        change();
        reloadBoard();
        focusFirstColumn();
        m_timer1.start();
    } catch (const std::exception&) {
        BusyCursor::restoreNormal();
    }
}

void SummaryViews::WhosINonly1Click()
{
    changeView([this] {
        OutOnly = false;
        selectIndexAnew();
        m_view.setFilter(BoardViewConditions::InOnly);
        m_view.setFiltered(true);
        m_view.first();
    });
}

void SummaryViews::WhosOUT1Click()
{
    changeView([this] {
        OutOnly = true;
        m_view.setFilter(BoardViewConditions::OutOnly);
        selectIndexAnew();
        m_view.setFiltered(true);
        m_view.first();
    });
}

void SummaryViews::ShowEveryone1Click()
{
    changeView([this] {
        m_view.setFiltered(false);
        selectIndexAnew();
        m_view.first();
    });
}

void SummaryViews::ShowSelectedDeptOnly1Click()
{
    m_prompter.information(summary::SelectedDeptHint);
}

void SummaryViews::ShowAllDepartments1Click()
{
    m_prompter.information(summary::AllDepartmentsHint);
}

void SummaryViews::theGridDblClick()
{
    if (m_grid == nullptr || m_grid->currentColumn() != BoardColumn::Dept || !m_view.isOpen()) {
        return;
    }
    // A double click while any filter is on, in-only and out-only included, shows everyone again
    // without changing the index.
    if (m_view.filtered()) {
        m_view.setFiltered(false);
        reloadBoard();
        return;
    }
    const int row = m_grid->currentIndex().row();
    // Ignores a double click with no current row, or one beyond the model's rows.
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    m_timer1.stop();
    // The department is read from the AM_PM field of the clicked row.
    m_view.setFilter(BoardViewConditions::department(m_model->record(row).text(field::AM_PM)));
    m_view.setFiltered(true);
    m_view.first();
    m_timer1.start();
    // Cleared so that a department view uses the ordinary colours, not the out-only ones.
    OutOnly = false;
    reloadBoard();
    // A current row of -1 becomes row 0.
    m_grid->setCurrentCell(std::max(m_model->currentRow(), 0), m_grid->firstColumn());
}

void SummaryViews::goToFirst()
{
    if (m_model != nullptr && m_model->rowCount() > 0) {
        // Keeps the current column, or column 0 when none is current.
        m_grid->setCurrentCell(0, std::max(m_grid->currentColumn(), 0));
    }
}

void SummaryViews::goToLast()
{
    if (m_model != nullptr && m_model->rowCount() > 0) {
        m_grid->setCurrentCell(m_model->rowCount() - 1, std::max(m_grid->currentColumn(), 0));
    }
}

void SummaryViews::selectIndexAnew()
{
    // Clearing first means the view always passes through stored order before the names index is
    // set again.
    m_view.setIndexName(QString());
    if (m_usesNamesIndex) {
        m_view.setIndexName(NamesIndex);
    }
}

void SummaryViews::reloadBoard()
{
    if (m_model == nullptr) {
        return;
    }
    m_model->reload();
    // Puts the grid's selection on the table's current row once the rows have been read again.
    m_grid->followTableCursor();
    BoardGrid::paintLines(*m_grid, outOnlyView());
    m_grid->viewport()->update();
}

void SummaryViews::focusFirstColumn()
{
    m_grid->setFocus();
    m_grid->setCurrentCell(std::max(m_model->currentRow(), 0), m_grid->firstColumn());
}

} // namespace tarnbeck::my
