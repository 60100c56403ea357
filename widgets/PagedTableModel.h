#pragma once

#include "engine/Record.h"
#include "widgets/TableModel.h"

#include <QAbstractTableModel>
#include <functional>
#include <list>
#include <map>
#include <vector>

namespace tarnbeck {

class Table;

// A long table handle as a read-only grid model that never reads the whole table: it counts the
// rows that the handle's filter lets through, then reads a page of rows when the grid first asks
// for a row in it (seeking on from a neighbouring page, so scrolling costs the same anywhere in
// the table). Only the most recently used pages stay in memory.
class PagedTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int PageSize = 100;
    static constexpr std::size_t PagesKept = 40;

    PagedTableModel(Table& table, QList<GridColumn> columns, QObject* parent = nullptr);

    // How a field's value is shown; by default dates and times in the regional formats.
    void setDisplayText(std::function<QString(const QVariant& value)> text) { m_text = std::move(text); }

    // Counts the rows again and forgets every page read (after the filter changed).
    void reload();
    // Shows no rows (the table was closed).
    void clear();

    // The row at a grid row, read with its page when needed; an invalid record past the end.
    const Record& record(int row) const;
    const GridColumn& column(int index) const { return m_columns.at(index); }
    std::size_t pagesInMemory() const { return m_pages.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<Record>& page(int number) const;
    std::vector<Record> readPage(int number) const;

    Table& m_table;
    QList<GridColumn> m_columns;
    std::function<QString(const QVariant&)> m_text;
    int m_count = 0;
    mutable std::map<int, std::vector<Record>> m_pages;
    mutable std::list<int> m_recent; // page numbers, most recently used first
};

} // namespace tarnbeck
