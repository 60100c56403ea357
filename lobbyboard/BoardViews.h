#pragma once

#include "engine/Record.h"
#include "widgets/BoardGrid.h"
#include "widgets/TableModel.h"

#include <QPoint>
#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace tarnbeck {

struct BoardParts;

// The board grid: its columns and colours, the views (out only, in only, one department,
// everyone), its key and mouse rules, the notes dialog, and the search command.
class BoardViews
{
public:
    BoardViews(BoardParts& parts, std::function<QString()> inTitle);

    // Fonts, column widths, row height and colours of a new grid.
    void setUpGrid();

    CellStyle theGridCalcCellColors(const Record& row, int column) const;
    void GetColors();
    BoardColors colors;

    void WhosNotIn1Click();
    void ShowOnlyWhosIn1Click();
    void ShowThisDept1Click();
    void ShowAllDepartments1Click();
    void ShowEveryone1Click();
    void MoveAColumn1Click();
    // "- Change Screen Colors": the colour chooser over the board, then the board's colours read again.
    void ChangeScreenColors1Click(QWidget* window);
    void theGridDblClick();
    // Ctrl+Delete on the grid: the grid's question, then the selected person's row is deleted.
    void deleteSelectedRow();
    // The key rules of the STATUS, NOTES, PHONE and DEPT columns; the grid then acts on the key as usual.
    void theGridKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Where the status menu opens for a right click at `pointer` (screen position).
    static QPoint statusMenuPosition(QPoint pointer) { return pointer + QPoint(55, 20); }
    void Search1Click(QWidget* window);

    // Reads the rows again and keeps the grid on the table's current row.
    void reloadBoard();
    // Reads the rows again with the grid on this person's row (row number), when still on the roster.
    void reloadBoardOn(std::optional<qint64> person);
    // Puts the roster's cursor on the person whose row the receptionist sees selected, read afresh.
    // When that person is gone, the board reads its rows again and nothing is to be changed: false.
    bool cursorOnSelectedRow();
    // Whether a change may go ahead: true unless the board shows that the server cannot be reached
    // and the server still cannot be reached; then the receptionist is told why and nothing changes.
    // A server reached again takes the banner away and the board reads its rows again.
    bool serverReached();
    // A refresh that could not reach the server: the banner and the reason show until one does.
    void showServerAway(const QString& reason);
    // Gives the grid the focus with its leftmost column current.
    void focusFirstColumn();

private:
    void showView(bool outViewActive, const QString& filter);
    void updateGridLines();

    BoardParts& m_parts;
    std::function<QString()> m_inTitle;
};

} // namespace tarnbeck
