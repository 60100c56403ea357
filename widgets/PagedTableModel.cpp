/*
 * Serves grid rows from a Table in pages of PageSize records read on demand. record finds a row's
 * page through page(), which returns a kept page and marks it most recent, or reads it with
 * readPage and drops the least recently used pages beyond PagesKept. readPage seeks on from a kept
 * neighbour page or else from the nearer end of the table. reload and clear reset the row count
 * and drop every page.
 */
#include "widgets/PagedTableModel.h"

#include "engine/Table.h"
#include "shared/DateTexts.h"

#include <algorithm>

namespace tarnbeck {

namespace {

QString regionalText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return DateTexts::dateTime(value.toDateTime());
    case QMetaType::QDate:
        return DateTexts::shortDate(value.toDate());
    default:
        return value.toString();
    }
}

} // namespace

PagedTableModel::PagedTableModel(Table& table, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns)), m_text(&regionalText)
{}

void PagedTableModel::reload()
{
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    // A closed table counts as no rows.
    m_count = m_table.isOpen() ? m_table.recordCount() : 0;
    endResetModel();
}

void PagedTableModel::clear()
{
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    m_count = 0;
    endResetModel();
}

std::vector<Record> PagedTableModel::readPage(int number) const
{
    if (!m_table.isOpen()) {
        return {};
    }
    // Example: 250 rows, page 2 gives first 200 and size 50.
    const int first = number * PageSize;
    const int size = std::min(PageSize, m_count - first);
    if (auto before = m_pages.find(number - 1); before != m_pages.end() && !before->second.empty()) {
        return m_table.readPageAfter(before->second.back(), size);
    }
    if (auto after = m_pages.find(number + 1); after != m_pages.end() && !after->second.empty()) {
        // Rows read backwards from the next page's first record are turned into grid order.
        std::vector<Record> rows = m_table.readPageBefore(after->second.front(), size);
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
    // No neighbour read yet (a jump): count from the nearer end of the table.
    const int fromEnd = m_count - (first + size);
    if (fromEnd < first) {
        std::vector<Record> rows = m_table.readPageAt(fromEnd, size, true);
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
    return m_table.readPageAt(first, size, false);
}

const std::vector<Record>& PagedTableModel::page(int number) const
{
    if (auto found = m_pages.find(number); found != m_pages.end()) {
        m_recent.remove(number);
        m_recent.push_front(number);
        return found->second;
    }
    // Read before evicting, so a neighbour needed for seeking is still kept.
    std::vector<Record> rows = readPage(number);
    while (m_pages.size() >= PagesKept) {
        m_pages.erase(m_recent.back());
        m_recent.pop_back();
    }
    m_recent.push_front(number);
    return m_pages.emplace(number, std::move(rows)).first->second;
}

const Record& PagedTableModel::record(int row) const
{
    static const Record none;
    // Rows outside the count get a shared invalid record.
    if (row < 0 || row >= m_count) {
        return none;
    }
    const std::vector<Record>& rows = page(row / PageSize);
    const auto offset = std::size_t(row % PageSize);
    return offset < rows.size() ? rows[offset] : none; // rows deleted meanwhile by another program
}

int PagedTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int PagedTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedTableModel::data(const QModelIndex& index, int role) const
{
    // Only display text is served, so the grid finds nothing to edit.
    if (!index.isValid() || role != Qt::DisplayRole) {
        return {};
    }
    const Record& row = record(index.row());
    // A missing record shows as an empty cell.
    return row.isValid() ? m_text(row.value(m_columns.at(index.column()).field)) : QString();
}

QVariant PagedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections past the columns get no text.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section >= m_columns.size()) {
        return {};
    }
    return m_columns.at(section).title;
}

} // namespace tarnbeck
