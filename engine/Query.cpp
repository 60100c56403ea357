/*
 * Runs single statements against one table file, which the Query opens on first use and keeps
 * attached to its Database until close. Each statement method calls file() first, which opens the
 * table through the Database and attaches this handle. It then resolves the named fields in the
 * table's schema and builds the WHERE part with SqlText, so values travel as bound parameters.
 * Rows are read or changed through TableFile. close, the destructor and setTableName all detach
 * the handle and drop the file, so the next statement opens whatever table name is set then.
 */
#include "engine/Query.h"

#include "engine/Database.h"
#include "engine/SqlText.h"
#include "engine/TableFile.h"

#include <utility>

namespace tarnbeck {

Query::Query(Database& database, QString tableFileName) : m_database(database), m_tableName(std::move(tableFileName)) {}

Query::~Query()
{
    // Detaches this handle from the Database before it is destroyed, matching the attach made in
    // file().
    close();
}

void Query::setTableName(const QString& tableFileName)
{
    // Closing first makes the next statement open the new table instead of going on with the old
    // file.
    close();
    m_tableName = tableFileName;
}

void Query::close()
{
    // Only a handle that has opened its file was attached, so a Query that never ran a statement
    // skips the detach.
    if (m_file) {
        m_database.detach(this);
        m_file.reset();
    }
}

TableFile& Query::file()
{
    if (!m_file) {
        // Opening and attaching happen together here on first use; close() undoes both.
        m_file = m_database.openFile(m_tableName);
        m_database.attach(this);
    }
    return *m_file;
}

std::optional<qint64> Query::maxWhereEquals(const QString& resultField, const QString& whereField,
                                            const QVariant& value)
{
    TableFile& table = file();
    const TableSchema& schema = *table.schema();
    // require throws EngineError, before any SQL is built, when the table has no field of that
    // name; names match ignoring case.
    const FieldDef& result = schema.field(schema.require(resultField));
    const FieldDef& key = schema.field(schema.require(whereField));
    // When the stored form is null, equals turns this into an is-empty test, so a null value finds
    // the rows whose key is empty.
    const SqlText::Fragment where = SqlText::equals(key, toStorage(key, value));
    // For the row number, the index on the key already lists each value's rows in number order,
    // so the highest is read from the end of that value's range instead of counting them all.
    const QString sql = result.type == FieldType::AutoInc
                            ? QStringLiteral("SELECT %1 AS Column1 FROM %2 WHERE %3 ORDER BY %1 DESC LIMIT 1")
                            : QStringLiteral("SELECT max(%1) AS Column1 FROM %2 WHERE %3");
    // Stays empty when no row matches; max() over no rows gives one row holding NULL, which the
    // null check below skips.
    std::optional<qint64> column1;
    table.withRows(sql.arg(SqlText::identifier(result.name), SqlText::identifier(schema.tableName()), where.sql),
                   where.params, [&](TableRows& rows) {
                       if (rows.next() && !rows.value(0).isNull()) {
                           column1 = rows.value(0).toLongLong();
                       }
                   });
    return column1;
}

std::optional<Record> Query::rowWhereEquals(const QString& field, const QVariant& value)
{
    TableFile& table = file();
    const std::shared_ptr<const TableSchema>& schema = table.schema();
    const FieldDef& key = schema->field(schema->require(field));
    const SqlText::Fragment where = SqlText::equals(key, toStorage(key, value));
    std::optional<Record> row;
    // Ordering by rowid makes the earliest stored row win when several rows match.
    table.withRows(SqlText::selectAll(*schema) + QLatin1String(" WHERE ") + where.sql +
                       QLatin1String(" ORDER BY rowid LIMIT 1"),
                   where.params, [&](TableRows& rows) {
                       if (rows.next()) {
                           row = readRecord(rows, schema);
                       }
                   });
    return row;
}

int Query::deleteWhereEmpty(const QString& field)
{
    TableFile& table = file();
    const TableSchema& schema = *table.schema();
    const SqlText::Fragment where = SqlText::isEmpty(schema.field(schema.require(field)));
    // No parameters: the is-empty fragment binds no values.
    return table.change(
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqlText::identifier(schema.tableName()), where.sql), {});
}

int Query::deleteAll()
{
    TableFile& table = file();
    return table.change(QStringLiteral("DELETE FROM %1").arg(SqlText::identifier(table.schema()->tableName())), {});
}

} // namespace tarnbeck
