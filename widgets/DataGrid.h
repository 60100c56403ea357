#pragma once

#include <QTableView>
#include <functional>

namespace tarnbeck {

class TableModel;

// The data-aware grid: a table view over a TableModel whose current row is the table's current
// row. Its window decides what keys, right clicks and double clicks do.
class DataGrid final : public QTableView
{
    Q_OBJECT
public:
    // The grid's own question before it deletes a row.
    inline static const QString DeleteRowQuestion = QStringLiteral("Delete record?");

    explicit DataGrid(QWidget* parent = nullptr);

    void setTableModel(TableModel* model);
    // A read-only grid opens no cell editor, starts no new row and deletes none.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Whether Insert, or Down on the last row, starts a new row (by default it does).
    void setNewRowsAllowed(bool allowed) { m_newRowsAllowed = allowed; }
    TableModel* tableModel() const { return m_model; }

    // Column widths in characters of the grid's font.
    void setColumnWidthInCharacters(int column, int characters);
    // The leftmost column in the order the user has dragged the columns into.
    int firstColumn() const;
    // Makes a cell current (and the table's cursor follow it).
    void setCurrentCell(int row, int column);
    // Puts the grid's current cell back on the table's current row after the rows were read again.
    void followTableCursor(int column = -1);
    int currentColumn() const { return currentIndex().column(); }

    // Called for each key before the grid acts on it; true swallows the key.
    std::function<bool(QKeyEvent*)> keyFilter;
    // Called for a double click on a cell or inside its editor.
    std::function<void()> doubleClicked;
    // Ctrl+Delete: the window asks DeleteRowQuestion and deletes the selected row.
    std::function<void()> deleteRowRequested;
    // Called after a right-button press on a cell has made that cell current.
    std::function<void(QPoint globalPosition)> rightButtonPressed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Insert, or Down on the last row, starts a new row after the last one.
    void startNewRow();

    TableModel* m_model = nullptr;
    bool m_following = false;
    bool m_readOnly = false;
    bool m_newRowsAllowed = true;
};

} // namespace tarnbeck
