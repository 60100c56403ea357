#pragma once

#include "widgets/BoardColors.h"
#include "widgets/TableModel.h"

#include <QFont>

namespace tarnbeck {

class DataGrid;

// The board's columns, by their place in the grid's model.
namespace BoardColumn {
inline constexpr int Name = 0;
inline constexpr int Status = 1;
inline constexpr int ReturnTime = 2;
inline constexpr int ReturnDate = 3;
inline constexpr int Notes = 4;
inline constexpr int Dept = 5;
inline constexpr int Phone = 6;
} // namespace BoardColumn

// The board grid that the receptionist's program and the individual user's program both show:
// its seven columns, fonts and row height, cell colours, grid lines and window height. What
// differs between the two programs comes in as a parameter.
namespace BoardGrid {

enum class Kind
{
    Receptionist, // edited in place
    ReadOnly,     // the individual user's board of everybody: nothing on it can be changed
};

// The seven columns, in their order, with their fields, titles, widths and whether they are edited.
QList<GridColumn> columns(Kind kind);

// Fonts of cells and titles, column widths and a row height of 115 per cent of the font.
void setUp(DataGrid& grid, const QFont& font, const QList<GridColumn>& columns);

// The colours of one cell: `in` rows on the in colour, others on the out colour, the notes column
// in small bold black; in the out-only view every cell is teal with yellow bold text.
CellStyle cellStyle(bool in, bool outView, int column, const BoardColors& colors);

// The grid's background and data lines (silver in the out-only view, grey otherwise).
void paintLines(DataGrid& grid, bool outView);

// The board window's height: 596 pixels for up to 22 rows, else the screen's height less 35 (596
// while the screen's height is not known).
int windowHeight(int rows, int screenHeight);

} // namespace BoardGrid

} // namespace tarnbeck
