#pragma once

#include "engine/Record.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <functional>
#include <vector>

namespace tarnbeck {

class Table;

// One column of a grid over a table: its field, title, width in characters, whether it is edited
// in place, and how its cells are aligned.
struct GridColumn
{
    QString field;
    QString title;
    int widthInCharacters = 10;
    bool editable = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// How one cell is painted.
struct CellStyle
{
    QColor background;
    QColor text;
    bool bold = true;
    int pointSize = 0; // 0: the grid's own
};

// The rows of a table handle, in its order and through its filter, as a grid model. The table's
// cursor follows the grid's current row; edits go into the handle's edit buffer and are posted
// by the handle (a refresh, a move, or the program's own posting).
class TableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    TableModel(Table& table, QList<GridColumn> columns, QObject* parent = nullptr);

    void setCellStyle(std::function<CellStyle(const Record& row, int column)> style) { m_style = std::move(style); }

    // When set, what is typed into a row that another program removed meanwhile is dropped and the
    // row, as the grid last showed it, is handed here; unset, storing it fails with the engine's error.
    std::function<void(const Record& gone)> onRecordGone;

    // Reads the rows again; rows that are the same rows as before are updated in place.
    void reload();
    // Takes the table's current row (just written through the handle) into the grid.
    void takeCurrentRow();

    // Moves the table's cursor to a grid row (kept where it is when already there); false when the
    // row is gone.
    bool makeCurrent(int row);
    // Moves the table's cursor to the record of a grid row as it is stored now, whether or not it
    // still passes the filter; false, the cursor staying put, when the record is gone.
    bool fetchCurrent(int row);
    // The same for a record known by its identity, whether or not the grid shows it now.
    bool fetchRecord(qint64 id);
    // The grid row of the table's current row (the new row while one is started); -1 when none.
    int currentRow() const;

    // Starts a new row after the last one; false when the table refused it.
    bool appendRow();
    bool isNewRow(int row) const { return m_appending && row == int(m_rows.size()); }
    bool hasNewRow() const { return m_appending; }
    // Leaves the new row: stored when something was typed into it, else dropped.
    void leaveNewRow();
    int rowOf(qint64 id) const { return m_rowOfId.value(id, -1); }
    int columnOf(const QString& field) const;
    const GridColumn& column(int index) const { return m_columns.at(index); }
    const Record& record(int row) const { return m_rows.at(std::size_t(row)); }
    Table& table() { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Escape in a cell's editor: what was typed into that cell since the row was last stored is
    // dropped; the row's other cells keep theirs.
    void restoreCell(const QModelIndex& index);
    // The grid's editor was left without keeping its text (Escape): a new row with nothing left
    // typed into it goes.
    void revert() override;

private:
    // Stores what was typed into the row being left.
    void postLeftRow();
    QVariant valueAt(int row, int column) const;
    bool isDateField(int column) const;
    void indexRows();

    Table& m_table;
    QList<GridColumn> m_columns;
    std::vector<Record> m_rows;
    QHash<qint64, int> m_rowOfId;
    std::function<CellStyle(const Record&, int)> m_style;
    bool m_appending = false;
};

} // namespace tarnbeck
