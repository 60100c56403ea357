/*
 * Two one-statement reads of the history log: a person's newest row, and a count, stopped early,
 * of whether the log has grown past a limit.
 */
#include "shared/HistoryReads.h"

#include "engine/SqlText.h"
#include "engine/TableFile.h"
#include "shared/BoardTables.h"

namespace tarnbeck::HistoryReads {

std::optional<Record> latestRowOf(TableFile& log, const QString& person)
{
    const std::shared_ptr<const TableSchema>& schema = log.schema();
    const FieldDef& name = schema->field(schema->require(board::field::Logon));
    // The name is turned into the field's stored form and bound as a parameter, not written into
    // the SQL.
    const SqlText::Fragment where = SqlText::equals(name, toStorage(name, person));
    std::optional<Record> latest;
    // Descending rowid with LIMIT 1 returns only the highest record number. latest is set only
    // when a row comes back.
    log.withRows(SqlText::selectAll(*schema) + QLatin1String(" WHERE ") + where.sql +
                     QLatin1String(" ORDER BY rowid DESC LIMIT 1"),
                 where.params, [&](TableRows& rows) {
                     if (rows.next()) {
                         latest = readRecord(rows, schema);
                     }
                 });
    return latest;
}

bool holdsMoreRowsThan(TableFile& log, int limit, qint64 newestRow)
{
    // Row numbers are never given twice, so a newest row within the limit proves the count is
    // within it too, and no statement runs.
    if (newestRow <= limit) {
        return false;
    }
    qint64 seen = 0;
    // The inner LIMIT stops at limit + 1 rows. With a limit of 500, a log of 10,000 rows counts
    // 501 and answers true.
    log.withRows(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT ?) AS seen")
                     .arg(SqlText::identifier(log.schema()->tableName())),
                 {qint64(limit) + 1}, [&](TableRows& rows) {
                     if (rows.next()) {
                         seen = rows.value(0).toLongLong();
                     }
                 });
    return seen > limit;
}

} // namespace tarnbeck::HistoryReads
