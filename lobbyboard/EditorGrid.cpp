/*
 * Builds a DataGrid with its TableModel and GridDelegate, sets fonts and character-based column
 * widths, and loads the rows. delegateOf gets that delegate back from the grid, and sizeFor works
 * out the pixel size that fits a given number of rows.
 */
#include "lobbyboard/EditorGrid.h"

#include "widgets/DataGrid.h"
#include "widgets/GridDelegate.h"

#include <QHeaderView>

namespace tarnbeck::EditorGrid {

DataGrid* make(QWidget* parent, Table& table, const QList<GridColumn>& columns,
               std::function<CellStyle(const Record&, int)> style)
{
    auto* grid = new DataGrid(parent);
    // The model and the delegate are both parented to the grid, so deleting the grid deletes them.
    auto* model = new TableModel(table, columns, grid);
    model->setCellStyle(std::move(style));
    grid->setTableModel(model);
    grid->setItemDelegate(new GridDelegate(grid));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    grid->setFont(font);
    grid->horizontalHeader()->setFont(font);
    for (int i = 0; i < columns.size(); ++i) {
        grid->setColumnWidthInCharacters(i, columns.at(i).widthInCharacters);
    }
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setSectionsMovable(false);
    // The row height is the font's height plus 8 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    model->reload();
    return grid;
}

GridDelegate* delegateOf(const DataGrid& grid)
{
    return qobject_cast<GridDelegate*>(grid.itemDelegate());
}

QSize sizeFor(const DataGrid& grid, int rows)
{
    // The width adds the row indicator column, the frame on both sides and every column's current
    // width.
    int width = grid.verticalHeader()->sizeHint().width() + 2 * grid.frameWidth();
    for (int i = 0; i < grid.model()->columnCount(); ++i) {
        width += grid.columnWidth(i);
    }
    // The height adds the title row, `rows` rows at the default height, and the frame on both
    // sides.
    const int height = grid.horizontalHeader()->sizeHint().height() +
                       rows * grid.verticalHeader()->defaultSectionSize() + 2 * grid.frameWidth();
    return {width, height};
}

} // namespace tarnbeck::EditorGrid
