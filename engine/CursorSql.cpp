/*
 * Builds the SQL text and bound values that a cursor uses to read rows in one field's order, with
 * ties (or the whole order, when there is no order field) settled by rowid. The constructor fixes
 * the select list and both ORDER BY tails once. select and count wrap a WHERE clause that where()
 * joins from the stored filter and an extra fragment, such as the after or before fragment built
 * from a Position that positionOf gives.
 */
#include "engine/CursorSql.h"

#include <utility>

namespace tarnbeck {

CursorSql::CursorSql(std::shared_ptr<const TableSchema> schema, int orderField)
    : m_schema(std::move(schema)), m_orderField(orderField), m_selectAll(SqlText::selectAll(*m_schema))
{
    // With no order field the key is empty and the tail is rowid alone, for example " ORDER BY
    // rowid ASC".
    const QString key = m_orderField >= 0 ? SqlText::orderExpression(m_schema->field(m_orderField)) : QString();
    m_orderAscending = QLatin1String(" ORDER BY ") + (key.isEmpty() ? QString() : key + QLatin1String(" ASC, ")) +
                       QLatin1String("rowid ASC");
    m_orderDescending = QLatin1String(" ORDER BY ") + (key.isEmpty() ? QString() : key + QLatin1String(" DESC, ")) +
                        QLatin1String("rowid DESC");
}

QString CursorSql::select(const QString& where, bool descending) const
{
    QString sql = m_selectAll;
    if (!where.isEmpty()) {
        sql += QLatin1String(" WHERE ") + where;
    }
    return sql + (descending ? m_orderDescending : m_orderAscending);
}

QString CursorSql::count(const QString& where) const
{
    QString sql = QLatin1String("SELECT count(*) FROM ") + SqlText::identifier(m_schema->tableName());
    if (!where.isEmpty()) {
        sql += QLatin1String(" WHERE ") + where;
    }
    return sql;
}

QString CursorSql::moreRowsThan(const QString& where) const
{
    const QString table = SqlText::identifier(m_schema->tableName());
    // Each bound read on its own, so that each is one step down the row numbers' tree.
    QString sql =
        QStringLiteral("SELECT CASE WHEN (SELECT max(rowid) FROM %1) - (SELECT min(rowid) FROM %1) < ? THEN 0 "
                       "ELSE (SELECT count(*) FROM (SELECT 1 FROM %1")
            .arg(table);
    if (!where.isEmpty()) {
        sql += QLatin1String(" WHERE ") + where;
    }
    // Values bind in text order: N for the span test, the where values, then N for the OFFSET. The
    // inner count is 1 only when a row lies past the first N. For example, N = 100 with 150
    // passing rows gives 1, while rowids from 1 to 50 give 49 < 100 and so 0 without any scan.
    return sql + QLatin1String(" LIMIT 1 OFFSET ?) AS beyond) END");
}

SqlText::Fragment CursorSql::where(const SqlText::Fragment& extra) const
{
    SqlText::Fragment where = m_filter;
    // The filter is put in parentheses so that an OR inside it cannot capture the extra condition.
    // The extra's values follow the filter's, in the same order as their marks in the text.
    if (!extra.sql.isEmpty()) {
        where.sql = where.sql.isEmpty() ? extra.sql : QStringLiteral("(%1) AND %2").arg(where.sql, extra.sql);
        where.params += extra.params;
    }
    return where;
}

CursorSql::Position CursorSql::positionOf(const Record& record) const
{
    Position position{record.id(), {}};
    if (m_orderField < 0) {
        return position;
    }
    // A record read under this same order field already carries its stored key; any other record's
    // value goes through toStorage to get one.
    position.key = record.orderField() == m_orderField
                       ? record.orderKey()
                       : StoredValue::fromVariant(toStorage(m_schema->field(m_orderField), record.value(m_orderField)));
    return position;
}

SqlText::Fragment CursorSql::after(const Position& position) const
{
    if (m_orderField < 0) {
        return {QStringLiteral("rowid > ?"), {position.id}};
    }
    const FieldDef& field = m_schema->field(m_orderField);
    const QString name = SqlText::identifier(field.name);
    // NULL keys sort first in ascending order. So after a NULL-keyed row come the later NULL rows
    // by rowid and then every non-NULL row.
    if (position.key.isNull()) {
        return {QStringLiteral("((%1 IS NULL AND rowid > ?) OR %1 IS NOT NULL)").arg(name), {position.id}};
    }
    // The plain range on the key lets the index seek; the row value breaks ties by row number.
    const QVariant key = position.key.toParameter();
    // The key is bound twice, once for each use of the order value, then the rowid. For example,
    // key 'B' at rowid 7 admits ('B', 8) and ('C', 1) but not ('B', 7).
    return {QStringLiteral("(%1 >= %2 AND (%1, rowid) > (%2, ?))")
                .arg(SqlText::orderExpression(field), SqlText::orderValue(field)),
            {key, key, position.id}};
}

SqlText::Fragment CursorSql::before(const Position& position) const
{
    if (m_orderField < 0) {
        return {QStringLiteral("rowid < ?"), {position.id}};
    }
    const FieldDef& field = m_schema->field(m_orderField);
    const QString name = SqlText::identifier(field.name);
    if (position.key.isNull()) {
        return {QStringLiteral("(%1 IS NULL AND rowid < ?)").arg(name), {position.id}};
    }
    const QVariant key = position.key.toParameter();
    // Before a non-NULL key come smaller keys, equal keys with smaller rowids, and every NULL row,
    // since NULLs sort first.
    return {QStringLiteral("((%1 <= %3 AND (%1, rowid) < (%3, ?)) OR %2 IS NULL)")
                .arg(SqlText::orderExpression(field), name, SqlText::orderValue(field)),
            {key, key, position.id}};
}

} // namespace tarnbeck
