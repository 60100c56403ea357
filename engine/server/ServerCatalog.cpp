/*
 * Builds an in-memory copy of the office's catalog from the answers to three statements: the rows
 * of tarnbeck_tables, the rows of tarnbeck_indexes, and the names of the indexes in the
 * connection's current schema. The three static functions give that SQL, and the constructor takes
 * their answers in the same order. Tables and indexes are keyed by their lower-cased file name, so
 * lookups ignore case. The inside-index names are kept as read.
 */
#include "engine/server/ServerCatalog.h"

#include "engine/server/PgResult.h"

namespace tarnbeck {

// The columns come back in the order the constructor reads them by position: id, file_name,
// table_name, fields, may-change flag and oid. format('%I') quotes the name only when it needs
// quoting, so a mixed-case table name is looked up as written rather than folded to lower case.
QByteArray ServerCatalog::tablesStatement()
{
    // Whether this connection's user may add, change or delete rows of the table (which rows, the
    // table's own row rules decide; the fields of an added row may be granted one by one). A row
    // whose table is gone reads as a table nobody may change, with no oid.
    return "SELECT id, file_name, table_name, fields, CASE WHEN to_regclass(format('%I', table_name)) IS NULL THEN "
           "false ELSE (has_any_column_privilege(format('%I', table_name), 'INSERT') OR "
           "has_table_privilege(format('%I', table_name), 'UPDATE') OR has_table_privilege(format('%I', table_name), "
           "'DELETE')) END, coalesce(to_regclass(format('%I', table_name))::oid::bigint, 0) FROM tarnbeck_tables "
           "ORDER BY id";
}

QByteArray ServerCatalog::indexesStatement()
{
    return "SELECT file_name, table_file, field FROM tarnbeck_indexes";
}

QByteArray ServerCatalog::insideIndexesStatement()
{
    // relkind 'i' keeps only indexes, and the namespace test keeps only those in the connection's
    // current schema.
    return "SELECT relname FROM pg_class WHERE relkind = 'i' AND relnamespace = (SELECT oid FROM pg_namespace WHERE "
           "nspname = current_schema())";
}

ServerCatalog::ServerCatalog(const PgResult& tables, const PgResult& indexes, const PgResult& insideIndexes)
{
    for (int row = 0; row < tables.rows(); ++row) {
        ServerOffice::CatalogTable table;
        // The catalog's id column is an integer, so narrowing the 64-bit value to int keeps it
        // whole.
        table.id = int(tables.value(row, 0).toLongLong());
        table.fileName = tables.value(row, 1).toString();
        table.tableName = tables.value(row, 2).toString();
        // Booleans arrive as text "t" or "f"; anything other than "t" reads as no right to change
        // rows.
        table.mayChangeRows = tables.bytes(row, 4) == "t";
        // An oid of 0 marks a catalog row whose table is gone, from the coalesce in
        // tablesStatement.
        table.oid = quint32(tables.value(row, 5).toLongLong());
        // The fields text holds one line per field, in the form "name<TAB>declaration<TAB>flag".
        // Empty lines are skipped, so an empty text yields a table with no fields.
        const QStringList lines = tables.value(row, 3).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            // QStringList::value gives an empty string for a missing part, so a line without a
            // third part is not a key field.
            const bool primaryKey = parts.value(2) == QLatin1String("1");
            table.fields << fieldFromDeclaration(parts.value(0), parts.value(1), primaryKey);
            // fields and primaryKey grow together, so position i in each describes the same field.
            table.primaryKey << primaryKey;
        }
        // emplace keeps the first row when two file names lower to the same key; with ORDER BY id,
        // that is the lowest id.
        m_tables.emplace(table.fileName.toLower(), std::move(table));
    }
    for (int row = 0; row < indexes.rows(); ++row) {
        ServerOffice::CatalogIndex index{indexes.value(row, 0).toString(), indexes.value(row, 1).toString(),
                                         indexes.value(row, 2).toString()};
        // As with tables, the first row wins for a case-insensitive duplicate name; here the order
        // is whatever the server returns.
        m_indexes.emplace(index.fileName.toLower(), std::move(index));
    }
    for (int row = 0; row < insideIndexes.rows(); ++row) {
        m_insideIndexes.insert(insideIndexes.value(row, 0).toString());
    }
}

std::optional<ServerOffice::CatalogTable> ServerCatalog::table(const QString& fileName) const
{
    const auto found = m_tables.find(fileName.toLower());
    // The found entry is copied out, so the caller's value stays valid after this catalog is
    // replaced.
    return found == m_tables.end() ? std::nullopt : std::optional(found->second);
}

std::optional<ServerOffice::CatalogIndex> ServerCatalog::index(const QString& fileName) const
{
    const auto found = m_indexes.find(fileName.toLower());
    return found == m_indexes.end() ? std::nullopt : std::optional(found->second);
}

bool ServerCatalog::holds(const QString& name) const
{
    const QString key = name.toLower();
    // Tables and index files share one name space: either kind of entry makes the name taken.
    return m_tables.contains(key) || m_indexes.contains(key);
}

} // namespace tarnbeck
