/*
 * A QTableView that edits a TableModel and keeps its current cell in step with the model's current
 * row, which other windows share. Moving to another row calls makeCurrent on the model.
 * followTableCursor goes the other way and sets m_following, so the currentChanged it causes does
 * not write back. Keys add rows (Insert, or Down on the last row), delete rows through a callback
 * (Ctrl+Delete) and move on with Enter, and losing focus leaves an unfinished new row. All of this
 * needs m_model, which only setTableModel sets.
 */
#include "widgets/DataGrid.h"

#include "widgets/TableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tarnbeck {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The editing triggers are set here so a new grid can be edited from the start.
    setReadOnly(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrap(true);
    setTabKeyNavigation(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void DataGrid::setTableModel(TableModel* model)
{
    m_model = model;
    setModel(model);
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // CurrentChanged starts the editor as soon as a cell becomes current.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                                   QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
}

void DataGrid::setColumnWidthInCharacters(int column, int characters)
{
    // For an average character width of 7, 22 characters give 22 × 7 + 8 = 162 pixels.
    setColumnWidth(column, characters * fontMetrics().averageCharWidth() + 8);
}

void DataGrid::setCurrentCell(int row, int column)
{
    // A row out of range is ignored, and a negative column becomes column 0.
    if (m_model == nullptr || row < 0 || row >= m_model->rowCount()) {
        return;
    }
    setCurrentIndex(m_model->index(row, std::max(column, 0)));
}

void DataGrid::followTableCursor(int column)
{
    if (m_model == nullptr) {
        return;
    }
    const int row = m_model->currentRow();
    if (row < 0) {
        return;
    }
    m_following = true;
    // A negative column keeps the grid's current column, or column 0 when there is none.
    setCurrentIndex(m_model->index(row, column >= 0 ? column : std::max(currentColumn(), 0)));
    m_following = false;
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // The filter sees every key first, and a true result consumes the key.
    if (keyFilter && keyFilter(event)) {
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers().testFlag(Qt::ControlModifier)) {
        // Ctrl+Delete is consumed even when the grid is read-only or has no callback, so the table
        // view never handles it.
        if (deleteRowRequested && !m_readOnly) {
            deleteRowRequested();
        }
        return;
    }
    const bool onLastRow = m_model != nullptr && currentIndex().row() == m_model->rowCount() - 1;
    // Down with any modifier, e.g. Shift, on the last row falls through to the normal handling.
    if (event->key() == Qt::Key_Insert ||
        (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && onLastRow)) {
        if (m_newRowsAllowed) {
            startNewRow();
        }
        // Insert is consumed even when new rows are not allowed.
        return;
    }
    // Enter moves on like Tab.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex next = moveCursor(QAbstractItemView::MoveNext, event->modifiers());
        setCurrentIndex(next);
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class runs first; a right click then makes the clicked cell current, so the
    // callback acts on that row.
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) {
        const QModelIndex cell = indexAt(event->position().toPoint());
        if (!cell.isValid()) {
            return; // no row under the pointer: nothing to act on
        }
        setCurrentIndex(cell);
        if (rightButtonPressed) {
            rightButtonPressed(event->globalPosition().toPoint());
        }
    }
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (doubleClicked) {
        doubleClicked();
    }
}

void DataGrid::startNewRow()
{
    // A second new row is refused while one is pending, and a failed appendRow leaves the current
    // cell where it was.
    if (m_readOnly || m_model == nullptr || m_model->hasNewRow() || !m_model->appendRow()) {
        return;
    }
    setCurrentIndex(m_model->index(m_model->rowCount() - 1, std::max(currentColumn(), 0)));
}

void DataGrid::focusInEvent(QFocusEvent* event)
{
    // A grid that takes the focus with no current cell would make its first row current, and move
    // the table's cursor, shared with other windows, with it: it takes the table's current row.
    if (m_model != nullptr && !currentIndex().isValid()) {
        followTableCursor(0);
    }
    QTableView::focusInEvent(event);
}

void DataGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // A new row is left when the focus goes elsewhere than into the grid's own cell editor.
    const QWidget* focus = QApplication::focusWidget();
    // A null focus widget, as when another application takes the focus, counts as leaving.
    if (m_model != nullptr && m_model->hasNewRow() && (focus == nullptr || !isAncestorOf(focus))) {
        m_model->leaveNewRow();
    }
}

int DataGrid::firstColumn() const
{
    // logicalIndex(0) is the model column shown leftmost after the user has moved columns.
    return horizontalHeader()->logicalIndex(0);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Only a change of row reaches the model; moving within the same row does not.
    if (m_model != nullptr && !m_following && current.isValid() && current.row() != previous.row()) {
        m_model->makeCurrent(current.row());
    }
}

} // namespace tarnbeck
