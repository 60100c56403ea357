#pragma once

#include "widgets/TableModel.h"

class QWidget;

namespace tarnbeck {

class DataGrid;
class GridDelegate;

// The grid of the board's small editing windows: cells typed over in place, in bold 13-pixel
// Arial, with the usual row indicator and lines. The grid owns its model and delegate.
namespace EditorGrid {

DataGrid* make(QWidget* parent, Table& table, const QList<GridColumn>& columns,
               std::function<CellStyle(const Record&, int)> style);

// The grid's cell editors.
GridDelegate* delegateOf(const DataGrid& grid);

// The height that shows `rows` rows and the titles, and the width of all columns, without scroll bars.
QSize sizeFor(const DataGrid& grid, int rows);

} // namespace EditorGrid

} // namespace tarnbeck
