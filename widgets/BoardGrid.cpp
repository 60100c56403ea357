/*
 * Builds the board grid that both programs show. columns gives the column list for either kind,
 * setUp applies the font, column widths and row height to a DataGrid, cellStyle picks each cell's
 * colours from BoardColors and the in/out state, and paintLines sets the grid's style sheet.
 * cellStyle compares column numbers with BoardColumn, which matches the order that columns
 * returns. windowHeight sizes the board window from its row count.
 */
#include "widgets/BoardGrid.h"

#include "shared/BoardTables.h"
#include "widgets/DataGrid.h"

#include <QHeaderView>

namespace tarnbeck::BoardGrid {

using namespace board;

QList<GridColumn> columns(Kind kind)
{
    const bool receptionist = kind == Kind::Receptionist;
    // On the receptionist's board every column except name and status can be edited; on the
    // read-only board none can.
    const bool edited = receptionist;
    // The read-only board centres everything but the name and the notes; the receptionist's
    // board keeps its cells as it edits them.
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centred = receptionist ? left : Qt::Alignment(Qt::AlignCenter);
    // Widths are in characters of the grid font, which setUp turns into pixels.
    return {
        {field::EmpName, QStringLiteral("NAME"), receptionist ? 22 : 21, false, left},
        {field::Situation, QStringLiteral("STATUS"), 16, false, centred},
        {field::Back_At, receptionist ? QStringLiteral(" RETURN  TIME ") : QStringLiteral("RETURN TIME"), 12, edited,
         centred},
        {field::Return_Date, QStringLiteral("RETURN  DATE"), 12, edited, centred},
        {field::Job_Site, QStringLiteral("NOTES   (double click to open)"), 32, edited, left},
        {field::AM_PM, QStringLiteral("DEPT"), receptionist ? 11 : 12, edited, centred},
        {field::Cell_Phone, receptionist ? QStringLiteral("PHONE") : QStringLiteral("Contact"), 12, edited, centred},
    };
}

void setUp(DataGrid& grid, const QFont& font, const QList<GridColumn>& columns)
{
    grid.setFont(font);
    grid.horizontalHeader()->setFont(font);
    for (int i = 0; i < columns.size(); ++i) {
        grid.setColumnWidthInCharacters(i, columns.at(i).widthInCharacters);
    }
    // For a font 16 pixels high, the row height is int(18.4) + 6 = 24.
    grid.verticalHeader()->setDefaultSectionSize(int(grid.fontMetrics().height() * 1.15) + 6);
}

CellStyle cellStyle(bool in, bool outView, int column, const BoardColors& colors)
{
    CellStyle style;
    style.background = in ? colors.HighlightBackGroundColor : colors.HighlightBrushColor;
    style.text = colors.HighlightFontColor;
    if (column == BoardColumn::Notes) {
        // Notes are smaller, bold and black, whatever the chosen text colour.
        style.pointSize = 8;
        style.bold = true;
        style.text = Qt::black;
    }
    // The out-only view is applied last, so it overrides the notes colours too, but notes keep
    // their 8-point size.
    if (outView) {
        style.background = QColor(0, 128, 128);
        style.text = QColor(255, 255, 0);
        style.bold = true;
    }
    return style;
}

void paintLines(DataGrid& grid, bool outView)
{
    grid.setStyleSheet(QStringLiteral("QTableView { background-color: silver; gridline-color: %1; }")
                           .arg(outView ? QStringLiteral("silver") : QStringLiteral("gray")));
}

int windowHeight(int rows, int screenHeight)
{
    // For example, 30 rows on a screen 1080 high give 1045, while 22 rows always give 596.
    return rows > 22 && screenHeight > 0 ? screenHeight - 35 : 596;
}

} // namespace tarnbeck::BoardGrid
