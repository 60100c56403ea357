/*
 * Shows a Table's records in a Qt grid. It keeps a snapshot of records in m_rows, with an
 * id-to-row index, and can add one virtual new row after them while the table is in Insert state.
 * The row being edited and the new row read from the table's live buffer. Other rows read from the
 * snapshot, which reload refreshes and takeCurrentRow patches after a post. Moving to another row
 * goes through fetchRecord: the new row is posted or dropped, pending edits are posted, the table
 * moves, and the record indicator in the vertical header follows.
 */
#include "widgets/TableModel.h"

#include "engine/EngineError.h"
#include "engine/Table.h"

#include <QBrush>
#include <QDate>
#include <QFont>
#include <QLocale>

namespace tarnbeck {

TableModel::TableModel(Table& table, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns))
{}

// Rebuilt after every change to m_rows, so rowOf always matches the snapshot.
void TableModel::indexRows()
{
    m_rowOfId.clear();
    m_rowOfId.reserve(qsizetype(m_rows.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_rowOfId.insert(m_rows[i].id(), int(i));
    }
}

void TableModel::reload()
{
    // A closed table reloads as no rows.
    std::vector<Record> rows = m_table.isOpen() ? m_table.readAll() : std::vector<Record>{};
    // The model thinks a new row is open, but the table is no longer inserting, because it was
    // posted or cancelled elsewhere.
    const bool newRowGone = m_appending && m_table.state() != Table::State::Insert;
    // The rows count as the same only when the ids match in order. For example, old ids [4,7,9]
    // against new [4,9] force a reset, while [4,7,9] with record 7 edited changes only row 1.
    const bool sameRows = !newRowGone && rows.size() == m_rows.size() &&
                          std::equal(rows.begin(), rows.end(), m_rows.begin(),
                                     [](const Record& a, const Record& b) { return a.id() == b.id(); });
    if (!sameRows) {
        beginResetModel();
        // The virtual row survives the reset only if the table is still inserting.
        m_appending = m_appending && !newRowGone;
        m_rows = std::move(rows);
        indexRows();
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Only rows whose values changed signal, so unchanged cells are not repainted.
        if (rows[i].values() != m_rows[i].values()) {
            m_rows[i] = std::move(rows[i]);
            emit dataChanged(createIndex(int(i), 0), createIndex(int(i), columnCount() - 1));
        }
    }
}

void TableModel::takeCurrentRow()
{
    const int row = currentRow();
    // Only after a post (Browse state), and never for the new row, whose index m_rows.size() fails
    // the range check.
    if (row < 0 || row >= int(m_rows.size()) || m_table.state() != Table::State::Browse) {
        return;
    }
    m_rows[std::size_t(row)] = m_table.current();
    emit dataChanged(createIndex(row, 0), createIndex(row, columnCount() - 1));
}

bool TableModel::makeCurrent(int row)
{
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    // The new row is already the table's current record, because the table is in Insert state.
    if (isNewRow(row)) {
        return true;
    }
    const qint64 id = m_rows[std::size_t(row)].id();
    // Skips the fetch when the table already sits on this record, so pending edits are not posted
    // needlessly.
    if (!m_appending && m_table.hasCurrent() && m_table.recordId() == id) {
        return true;
    }
    return fetchCurrent(row);
}

bool TableModel::appendRow()
{
    // At most one new row can exist at a time, and the table must accept the append.
    if (m_appending || !m_table.isOpen() || !m_table.append()) {
        return false;
    }
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    // The flag changes between begin and end, so the view sees rowCount grow by one at index
    // m_rows.size().
    m_appending = true;
    endInsertRows();
    return true;
}

void TableModel::leaveNewRow()
{
    if (!m_appending) {
        return;
    }
    // A new row nobody typed into is cancelled rather than stored as an empty record.
    const bool keep = m_table.state() == Table::State::Insert && m_table.isModified();
    if (keep) {
        m_table.post();
    } else {
        m_table.cancel();
    }
    const int row = int(m_rows.size());
    beginRemoveRows({}, row, row);
    m_appending = false;
    endRemoveRows();
    if (keep) {
        // After a post, the stored record comes back from the table as an ordinary row in its
        // place.
        reload();
    }
}

bool TableModel::fetchCurrent(int row)
{
    if (row < 0 || row >= rowCount() || !m_table.isOpen()) {
        return false;
    }
    if (isNewRow(row)) {
        return true;
    }
    return fetchRecord(m_rows[std::size_t(row)].id());
}

bool TableModel::fetchRecord(qint64 id)
{
    if (!m_table.isOpen()) {
        return false;
    }
    // The new row is left before the move, and edits are posted, so the table is in Browse state
    // when gotoRecord runs.
    leaveNewRow();
    if (m_table.state() == Table::State::Edit) {
        postLeftRow(); // leaving a row posts what was typed into it
    }
    // Taken before the move, so both the old row and the new row get their indicator repainted.
    const int previous = currentRow();
    const bool moved = m_table.gotoRecord(id);
    if (previous >= 0) {
        emit headerDataChanged(Qt::Vertical, previous, previous);
    }
    if (const int now = rowOf(id); now >= 0) {
        emit headerDataChanged(Qt::Vertical, now, now);
    }
    return moved;
}

void TableModel::postLeftRow()
{
    try {
        m_table.post();
    } catch (const EngineError& failure) {
        // Only a vanished record with a handler set is absorbed; every other failure propagates to
        // the caller.
        if (failure.kind() != EngineError::Kind::RecordMissing || !onRecordGone) {
            throw;
        }
        // Copied before cancel(), so the handler gets the values that were typed.
        const Record gone = m_table.current();
        m_table.cancel();
        onRecordGone(gone);
        return;
    }
    takeCurrentRow(); // the row shows what was stored
}

int TableModel::currentRow() const
{
    if (m_appending) {
        // While appending, the new row is current, at the index just past the stored rows.
        return int(m_rows.size());
    }
    return m_table.isOpen() && m_table.hasCurrent() ? rowOf(m_table.recordId()) : -1;
}

int TableModel::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Case-insensitive; the first matching column wins, and -1 means no match.
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    // With 3 stored rows and a new row open, the count is 4 and the new row is row 3.
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_appending ? 1 : 0);
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::valueAt(int row, int column) const
{
    const QString& field = m_columns.at(column).field;
    // Typed values that have not been posted show from the table's buffer; every other row shows
    // its snapshot.
    const bool editing = isNewRow(row) || (m_table.state() == Table::State::Edit && currentRow() == row);
    return editing ? m_table.value(field) : m_rows[std::size_t(row)].value(field);
}

bool TableModel::isDateField(int column) const
{
    if (!m_table.isOpen()) {
        return false;
    }
    const TableSchema& schema = m_table.schema();
    return schema.field(schema.require(m_columns.at(column).field)).type == FieldType::Date;
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant value = valueAt(index.row(), index.column());
        // An invalid QDate makes the delegate open a date editor for an empty date.
        if (role == Qt::EditRole && value.isNull() && isDateField(index.column())) {
            return QDate(); // an empty date is still edited with a date editor, never as free text
        }
        if (value.metaType().id() == QMetaType::QDate) {
            // Display uses the locale's short format, while editing keeps the QDate value for the
            // date editor.
            return role == Qt::EditRole ? value : QVariant(QLocale().toString(value.toDate(), QLocale::ShortFormat));
        }
        return value;
    }
    case Qt::TextAlignmentRole:
        return int(m_columns.at(index.column()).alignment);
    // Only memo columns have a tooltip; with the table closed, no column counts as memo.
    case Qt::ToolTipRole: {
        // A long memo shows whole when the pointer rests on its cell.
        const TableSchema* schema = m_table.isOpen() ? &m_table.schema() : nullptr;
        const bool memo = schema != nullptr &&
                          schema->field(schema->require(m_columns.at(index.column()).field)).type == FieldType::Memo;
        return memo ? valueAt(index.row(), index.column()) : QVariant();
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        // Without a style callback, or for the new row, the view's default look applies.
        if (!m_style || isNewRow(index.row())) {
            return {};
        }
        const CellStyle style = m_style(m_rows[std::size_t(index.row())], index.column());
        if (role == Qt::BackgroundRole) {
            return QBrush(style.background);
        }
        if (role == Qt::ForegroundRole) {
            return QBrush(style.text);
        }
        QFont font;
        font.setBold(style.bold);
        // A point size of zero or less keeps the default size.
        if (style.pointSize > 0) {
            font.setPointSize(style.pointSize);
        }
        return font;
    }
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        // A section past the last column gets no title.
        return section < m_columns.size() ? QVariant(m_columns.at(section).title) : QVariant();
    }
    // The record indicator: a mark beside the current row.
    return section == currentRow() ? QStringLiteral("\u25B6") : QString();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Editability comes from the column definition alone, not from the row.
    if (index.isValid() && m_columns.at(index.column()).editable) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

void TableModel::restoreCell(const QModelIndex& index)
{
    // Only cells of the current row can be restored, because only that row reads the table's
    // buffer.
    if (!index.isValid() || !m_table.isOpen() || index.row() != currentRow()) {
        return;
    }
    m_table.restoreField(m_columns.at(index.column()).field);
    emit dataChanged(index, index);
}

void TableModel::revert()
{
    // An untouched new row disappears when the view reverts; one with typed values stays until the
    // row is left.
    if (m_appending && !m_table.isModified()) {
        leaveNewRow();
    }
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_columns.at(index.column()).editable || !m_table.isOpen()) {
        return false;
    }
    // The table must first sit on the edited row; if the move fails for a stored row, the handler
    // is told with the snapshot's values.
    if (!makeCurrent(index.row())) {
        if (onRecordGone && !isNewRow(index.row()) && index.row() < int(m_rows.size()) && m_table.isOpen()) {
            onRecordGone(m_rows[std::size_t(index.row())]);
        }
        return false;
    }
    const QString& field = m_columns.at(index.column()).field;
    // An unchanged value does not put the table into edit, so leaving the row posts nothing.
    if (m_table.value(field) == value) {
        return true;
    }
    // The value stays in the table's buffer and is posted only when the row is left, through
    // fetchRecord.
    m_table.edit();
    m_table.setValue(field, value);
    emit dataChanged(index, index);
    return true;
}

} // namespace tarnbeck
