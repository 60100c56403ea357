#pragma once

#include "engine/Record.h"
#include "engine/SqlText.h"
#include "engine/StoredValue.h"

#include <QString>
#include <memory>

namespace tarnbeck {

// The statements a table handle sends to walk its rows: in the order of one field (stored order
// without one), through a compiled filter, seeking onward from a row's position instead of
// counting rows, so that moving costs the same on a short table and a long one.
class CursorSql
{
public:
    // Where a row stands in the order: its row number and the stored value of the order field.
    struct Position
    {
        qint64 id = 0;
        StoredValue key;
    };

    CursorSql() = default;
    CursorSql(std::shared_ptr<const TableSchema> schema, int orderField);

    int orderField() const { return m_orderField; }
    void setFilter(SqlText::Fragment filter) { m_filter = std::move(filter); }

    // "SELECT rowid, <every field> FROM table [WHERE where] ORDER BY <order>".
    QString select(const QString& where, bool descending) const;
    // "SELECT count(*) FROM table [WHERE where]".
    QString count(const QString& where) const;
    // 1 when more than N rows pass `where`, else 0 (its values: N, those of `where`, N again). The
    // rows are stepped over, never counted, and not at all where the table's row numbers span no
    // more than N, which leaves no room for more rows.
    QString moreRowsThan(const QString& where) const;
    // The filter joined with `extra`.
    SqlText::Fragment where(const SqlText::Fragment& extra = {}) const;

    // A row read by this cursor keeps its stored key; any other row's key is made from its value.
    Position positionOf(const Record& record) const;
    // The rows after / before a position in the order.
    SqlText::Fragment after(const Position& position) const;
    SqlText::Fragment before(const Position& position) const;

private:
    std::shared_ptr<const TableSchema> m_schema;
    int m_orderField = -1;
    SqlText::Fragment m_filter;
    QString m_selectAll;
    QString m_orderAscending;
    QString m_orderDescending;
};

} // namespace tarnbeck
