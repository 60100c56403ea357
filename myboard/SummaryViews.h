#pragma once

#include "engine/Record.h"
#include "widgets/BoardGrid.h"

#include <QTimer>

namespace tarnbeck {

class DataGrid;
class Prompter;
class Table;

namespace my {

// The views of the read-only board (everyone, in only, out only, one department), its fixed
// colours, and moving to its first and last rows. Nothing here writes to the roster.
class SummaryViews
{
public:
    SummaryViews(Table& view, Prompter& prompter, QTimer& timer1);

    void setGrid(DataGrid* grid, TableModel* model);
    // Whether the view follows "Namesidx.ind" (its file was there and opened).
    void setUsesNamesIndex(bool uses) { m_usesNamesIndex = uses; }
    bool usesNamesIndex() const { return m_usesNamesIndex; }

    // Set at creation and by the out-only view; with a filter on it selects the out-only colours.
    bool OutOnly = true;
    bool outOnlyView() const;

    CellStyle theGridCalcCellColors(const Record& row, int column) const;

    void WhosINonly1Click();
    void WhosOUT1Click();
    void ShowEveryone1Click();
    void ShowSelectedDeptOnly1Click();
    void ShowAllDepartments1Click();
    // A double click in the DEPT column: everyone again while a filter is on, else that department.
    void theGridDblClick();
    void goToFirst();
    void goToLast();

    // Re-selects the view's order: no index, then "Namesidx.ind" when the view follows it.
    void selectIndexAnew();
    // Reads the rows again and puts the grid on the view's current row.
    void reloadBoard();
    // Gives the grid the focus with its first column current.
    void focusFirstColumn();

private:
    // Runs one view change with the hourglass and the refresh switched off; a failure only
    // restores the cursor.
    template <typename Change> void changeView(Change change);

    Table& m_view;
    Prompter& m_prompter;
    QTimer& m_timer1;
    DataGrid* m_grid = nullptr;
    TableModel* m_model = nullptr;
    bool m_usesNamesIndex = false;
};

} // namespace my
} // namespace tarnbeck
