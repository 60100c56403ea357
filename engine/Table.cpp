/*
 * Keeps a browsing cursor over one table file, ordered by an index file's field when one is named,
 * and narrowed by a filter and a highest row id. open() loads the file and schema, resolves the
 * index to an order field, builds CursorSql for that order, compiles the filter and reads a first
 * batch of rows into m_page. Moves take rows from that page where it still answers for the file's
 * commitsHere value, and otherwise ask CursorSql for the rows after or before the current row's
 * position. Every move first posts or cancels a pending edit. close() drops the filter and limit,
 * so a reopened table shows all rows.
 */
#include "engine/Table.h"

#include "engine/Condition.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/IndexFile.h"
#include "engine/TableFile.h"

#include <algorithm>
#include <utility>

namespace tarnbeck {

Table::Table(Database& database, QString tableFileName) : m_database(database), m_tableName(std::move(tableFileName)) {}

Table::~Table()
{
    close();
}

void Table::setTableName(const QString& tableFileName)
{
    // The open file and schema belong to the old name, so the name may change only while closed.
    if (isOpen()) {
        throw EngineError(QStringLiteral("The table name of an open handle cannot change (\"%1\").").arg(m_tableName),
                          EngineError::Kind::State);
    }
    m_tableName = tableFileName;
}

void Table::setIndexName(const QString& indexFileName)
{
    // The same index name leaves the cursor where it is, with nothing reopened.
    if (indexFileName == m_indexName) {
        return;
    }
    m_indexName = indexFileName;
    if (isOpen()) {
        // Another order for the same use of the handle: its filter stays in force.
        const QString filter = m_filter;
        const bool filtered = m_filtered;
        close();
        m_filter = filter;
        m_filtered = filtered;
        try {
            open();
        } catch (...) {
            m_filter.clear();
            m_filtered = false;
            throw;
        }
    }
}

const TableSchema& Table::schema() const
{
    requireOpen();
    return *m_schema;
}

TableFile& Table::file() const
{
    requireOpen();
    return *m_file;
}

void Table::requireOpen() const
{
    if (!isOpen()) {
        throw EngineError(QStringLiteral("The table \"%1\" is not open.").arg(m_tableName), EngineError::Kind::State);
    }
}

void Table::requireEditing() const
{
    if (m_state != State::Edit && m_state != State::Insert) {
        throw EngineError(QStringLiteral("The table \"%1\" is not in edit or insert mode.").arg(m_tableName),
                          EngineError::Kind::State);
    }
}

void Table::open()
{
    // Opening an open table keeps its cursor where it stands.
    if (isOpen()) {
        return;
    }
    try {
        m_file = m_database.openFile(m_tableName);
        m_schema = m_file->schema();
        int orderField = -1;
        if (!m_indexName.isEmpty()) {
            const IndexFile::Descriptor index = IndexFile::read(m_database.folder(), m_indexName);
            // The index file names its field; require throws when the table has none by that name.
            orderField = m_schema->require(index.field);
            IndexFile::ensureInside(*m_file, m_indexName, m_schema->field(orderField));
        }
        m_sql = CursorSql(m_schema, orderField);
        m_state = State::Browse;
        // Compiled after m_sql exists because the fragment is handed to it; a filter that fails to
        // compile aborts the open through the catch below.
        compileFilter();
        m_database.attach(this);
        // The change stamp comes with the first rows, as it was just before they were read.
        const bool found = moveForward({}, &m_stamp);
        if (!found) {
            m_current = {};
        }
        // After opening, bof is set, and eof is set only when no row was found.
        m_bof = true;
        m_eof = !found;
    } catch (...) {
        // Undoes a partial open step by step and rethrows, leaving the handle in the Inactive
        // state.
        m_database.detach(this);
        m_state = State::Inactive;
        m_page.clear();
        m_schema.reset();
        m_file.reset();
        throw;
    }
}

void Table::close()
{
    if (!isOpen()) {
        return;
    }
    m_database.detach(this);
    m_state = State::Inactive;
    // The record limit belongs to this use of the handle too and is dropped.
    m_recordLimit.reset();
    // Clears the current row and the cached page together.
    becomeCurrent(std::nullopt);
    m_buffer.clear();
    m_eof = m_bof = true;
    m_schema.reset();
    m_file.reset();
    // A filter belongs to the use that set it: a table opened again shows all its rows.
    m_filter.clear();
    m_filtered = false;
}

void Table::run(const QString& sql, const QVariantList& params, const std::function<void(TableRows&)>& work)
{
    m_file->withRows(sql, params, work);
}

template <typename Work> void Table::withOpenFile(Work work)
{
    if (isOpen()) {
        work(*m_file);
        return;
    }
    // When the handle is closed, the table is opened for this one call, and the shared pointer is
    // dropped when the call returns.
    const std::shared_ptr<TableFile> file = m_database.openFile(m_tableName);
    work(*file);
}

void Table::compileFilter()
{
    m_page.clear();
    SqlText::Fragment filter =
        m_filtered && !m_filter.trimmed().isEmpty() ? Condition::compile(m_filter, *m_schema) : SqlText::Fragment{};
    if (m_recordLimit) {
        const QString limit = QStringLiteral("rowid <= ?");
        // With filter "a > 1" and limit 50 this gives "(a > 1) AND rowid <= ?", whose params are
        // the filter's followed by 50.
        filter.sql = filter.sql.isEmpty() ? limit : QStringLiteral("(%1) AND %2").arg(filter.sql, limit);
        filter.params << *m_recordLimit;
    }
    m_sql.setFilter(std::move(filter));
}

void Table::setRecordLimit(std::optional<qint64> id)
{
    // An unchanged limit keeps the cursor where it is.
    if (id == m_recordLimit) {
        return;
    }
    m_recordLimit = id;
    if (isOpen()) {
        compileFilter();
        // A new limit repositions the cursor on the first row it allows.
        first();
    }
}

qint64 Table::highestRecordId()
{
    requireOpen();
    qint64 highest = 0;
    // Reads over the whole table, ignoring filter and limit; an empty table gives 0.
    run(QStringLiteral("SELECT max(rowid) FROM ") + SqlText::identifier(m_schema->tableName()), {},
        [&](TableRows& rows) {
            if (rows.next() && !rows.value(0).isNull()) {
                highest = rows.value(0).toLongLong();
            }
        });
    return highest;
}

void Table::setFilter(const QString& condition)
{
    if (condition == m_filter) {
        return;
    }
    // Kept so that a condition that fails to compile leaves the previous one in force while the
    // error still reaches the caller.
    const QString previous = m_filter;
    m_filter = condition;
    // While filtering is off, the text is only stored and is compiled once setFiltered(true) is
    // called.
    if (isOpen() && m_filtered) {
        try {
            compileFilter();
        } catch (...) {
            m_filter = previous;
            compileFilter();
            throw;
        }
        first();
    }
}

void Table::setFiltered(bool on)
{
    if (on == m_filtered) {
        return;
    }
    m_filtered = on;
    if (isOpen()) {
        try {
            compileFilter();
        } catch (...) {
            // Turns filtering back off and rebuilds the unfiltered WHERE before rethrowing.
            m_filtered = false;
            compileFilter();
            throw;
        }
        first();
    }
}

std::optional<Record> Table::fetchOne(const SqlText::Fragment& extra, bool descending, bool applyFilter)
{
    // With applyFilter false, as gotoRecord uses it, rows outside the filter and the record limit
    // can still be reached.
    const SqlText::Fragment where = applyFilter ? m_sql.where(extra) : extra;
    std::optional<Record> found;
    run(m_sql.select(where.sql, descending) + QLatin1String(" LIMIT 1"), where.params, [&](TableRows& rows) {
        if (rows.next()) {
            found = readRecord(rows, m_schema, m_sql.orderField());
        }
    });
    return found;
}

void Table::becomeCurrent(std::optional<Record> record)
{
    // Uses an invalid Record when none was found; the page is dropped because it was read from the
    // old position.
    m_current = record ? std::move(*record) : Record();
    m_page.clear();
}

bool Table::moveForward(const SqlText::Fragment& extra, quint64* stamp)
{
    // At least one row per read, so the statement never ends in LIMIT 0.
    const int count = std::max(m_file->rowsPerRead(), 1);
    const SqlText::Fragment where = m_sql.where(extra);
    const QString sql = m_sql.select(where.sql, false) + QStringLiteral(" LIMIT %1").arg(count);
    std::vector<Record> rows;
    const auto read = [&](TableRows& found) {
        while (found.next()) {
            rows.push_back(readRecord(found, m_schema, m_sql.orderField()));
        }
    };
    // Only open() asks for the stamp, so the stamp and the first rows come from the same read.
    if (stamp != nullptr) {
        *stamp = m_file->withRowsAfterStamp(sql, where.params, read);
    } else {
        run(sql, where.params, read);
    }
    const bool found = !rows.empty();
    if (found) {
        m_current = rows.front();
    }
    // Tells the page whether this batch began at the first row (no extra condition) and the file's
    // commitsHere value at the time of reading.
    m_page.fill(std::move(rows), count, extra.sql.isEmpty(), m_file->commitsHere());
    return found;
}

bool Table::moveTo(const SqlText::Fragment& extra, bool descending)
{
    std::optional<Record> record = fetchOne(extra, descending);
    if (!record) {
        return false;
    }
    becomeCurrent(std::move(record));
    return true;
}

void Table::postPendingEdit()
{
    // An insert with no changes is cancelled rather than stored as a blank row.
    if (m_state == State::Insert && !m_buffer.hasChanges()) {
        cancel(); // a new row left empty is not stored
        return;
    }
    if (m_state == State::Edit || m_state == State::Insert) {
        post();
    }
}

void Table::first()
{
    requireOpen();
    postPendingEdit();
    // Reuses the cached first batch when the page still holds it; otherwise the first rows are
    // read again.
    if (const Record* again = m_page.rewind(m_file->commitsHere())) {
        m_current = *again;
        m_bof = true;
        m_eof = false;
        return;
    }
    const bool found = moveForward({});
    if (!found) {
        m_current = {};
    }
    m_bof = true;
    m_eof = !found;
}

void Table::last()
{
    requireOpen();
    postPendingEdit();
    // Reads one row in descending order; both flags end up false when it is found and both true
    // when the filtered table has no rows.
    const bool found = moveTo({}, true);
    if (!found) {
        m_current = {};
    }
    m_bof = !found;
    m_eof = !found;
}

void Table::next()
{
    requireOpen();
    postPendingEdit();
    // With no current row there is nothing after it, so the cursor is at the end.
    if (!m_current.isValid()) {
        m_eof = true;
        return;
    }
    m_bof = false;
    if (const Record* following = m_page.next(m_file->commitsHere())) {
        m_current = *following;
        m_eof = false;
        return;
    }
    // Past the cached batch, the cursor is at the end when the page says its rows end there;
    // otherwise the next batch after the current row's position is read, and eof is set only if
    // that batch is empty.
    m_eof = m_page.endsRows(m_file->commitsHere()) || !moveForward(m_sql.after(m_sql.positionOf(m_current)));
}

void Table::prior()
{
    requireOpen();
    postPendingEdit();
    if (!m_current.isValid()) {
        m_bof = true;
        return;
    }
    m_eof = false;
    // Reads the single row before the current one in descending order; when there is none, the
    // current row stays and bof is set.
    m_bof = !moveTo(m_sql.before(m_sql.positionOf(m_current)), true);
}

bool Table::gotoRecord(qint64 id)
{
    requireOpen();
    postPendingEdit();
    // Looks the row up by rowid alone, outside the filter and limit; when it is missing, the
    // cursor stays unchanged.
    std::optional<Record> record = fetchOne({QStringLiteral("rowid = ?"), {id}}, false, false);
    if (!record) {
        return false;
    }
    becomeCurrent(std::move(record));
    m_eof = m_bof = false;
    return true;
}

bool Table::locate(const QString& field, const QVariant& value)
{
    requireOpen();
    postPendingEdit();
    const FieldDef& definition = m_schema->field(m_schema->require(field));
    // The value is compared in its stored form; the first match in the cursor's order becomes
    // current.
    if (!moveTo(SqlText::equals(definition, toStorage(definition, value)), false)) {
        return false;
    }
    m_eof = m_bof = false;
    return true;
}

bool Table::refresh()
{
    requireOpen();
    postPendingEdit();
    const quint64 stamp = m_file->changeStamp();
    // An unchanged stamp means nothing has been committed since, so nothing is read again.
    if (stamp == m_stamp) {
        return false;
    }
    m_stamp = stamp;
    m_page.clear(); // read before the change
    if (!m_current.isValid()) {
        first();
        return true;
    }
    const CursorSql::Position position = m_sql.positionOf(m_current);
    // Finds the old place again: the same row by id, else the next row after its position, else
    // the row before it. If a row deleted elsewhere was current, the cursor lands on its
    // successor.
    if (moveTo({QStringLiteral("rowid = ?"), {position.id}}, false) || moveTo(m_sql.after(position), false) ||
        moveTo(m_sql.before(position), true)) {
        m_eof = m_bof = false;
    } else {
        m_current = {};
        m_eof = m_bof = true;
    }
    return true;
}

int Table::recordCount()
{
    requireOpen();
    const SqlText::Fragment where = m_sql.where({});
    int count = 0;
    run(m_sql.count(where.sql), where.params, [&](TableRows& rows) {
        if (rows.next()) {
            count = int(rows.value(0).toLongLong());
        }
    });
    return count;
}

bool Table::hasMoreRowsThan(int count)
{
    requireOpen();
    const SqlText::Fragment where = m_sql.where({});
    bool more = false;
    // count is bound twice, around the filter's own params, in the order of the "?" marks in the
    // moreRowsThan statement.
    run(m_sql.moreRowsThan(where.sql), QVariantList{count} + where.params + QVariantList{count},
        [&](TableRows& rows) { more = rows.next() && rows.value(0).toLongLong() > 0; });
    return more;
}

bool Table::isEmpty()
{
    return !hasMoreRowsThan(0);
}

std::vector<Record> Table::readAll()
{
    requireOpen();
    const SqlText::Fragment where = m_sql.where({});
    std::vector<Record> rows;
    run(m_sql.select(where.sql, false), where.params, [&](TableRows& found) {
        while (found.next()) {
            // Read without an order key, so these rows cannot serve as positions for paging.
            rows.push_back(readRecord(found, m_schema)); // rows for showing: the cursor never stands on them
        }
    });
    return rows;
}

std::vector<Record> Table::readPage(const SqlText::Fragment& extra, bool descending, int count, int offset)
{
    requireOpen();
    std::vector<Record> rows;
    // A count of zero or less gives no rows and runs no statement; a negative offset is read as 0.
    if (count <= 0) {
        return rows;
    }
    rows.reserve(std::size_t(count));
    const SqlText::Fragment where = m_sql.where(extra);
    run(m_sql.select(where.sql, descending) + QLatin1String(" LIMIT ? OFFSET ?"),
        where.params + QVariantList{count, std::max(offset, 0)}, [&](TableRows& found) {
            while (found.next()) {
                // The order key lets readPageAfter and readPageBefore continue from this row.
                rows.push_back(readRecord(found, m_schema, m_sql.orderField())); // keeps its place for the next page
            }
        });
    return rows;
}

std::vector<Record> Table::readPageAfter(const Record& row, int count)
{
    // An invalid row starts from the first row; readPageBefore starts from the last row instead.
    return readPage(row.isValid() ? m_sql.after(m_sql.positionOf(row)) : SqlText::Fragment{}, false, count, 0);
}

std::vector<Record> Table::readPageBefore(const Record& row, int count)
{
    return readPage(row.isValid() ? m_sql.before(m_sql.positionOf(row)) : SqlText::Fragment{}, true, count, 0);
}

std::vector<Record> Table::readPageAt(int offset, int count, bool fromEnd)
{
    // fromEnd reads in descending order, so offset counts back from the last row.
    return readPage({}, fromEnd, count, offset);
}

void Table::forEachRow(const std::function<void(const Record&)>& row, int pageSize)
{
    std::vector<Record> page = readPageAfter(Record(), pageSize);
    while (!page.empty()) {
        for (const Record& record : page) {
            row(record);
        }
        // A short page means the rows are exhausted; a full page goes on after its last row. A
        // pageSize of zero or less gives an empty page and ends the loop.
        if (int(page.size()) < pageSize) {
            break;
        }
        const Record last = page.back();
        page = readPageAfter(last, pageSize);
    }
}

void Table::emptyTable()
{
    if (isOpen()) {
        // A pending edit is discarded, not posted, before every row is deleted.
        cancel();
    }
    withOpenFile([](TableFile& file) {
        file.change(QStringLiteral("DELETE FROM %1").arg(SqlText::identifier(file.schema()->tableName())), {});
    });
    if (isOpen()) {
        // Repositions the cursor on the now empty table, so it ends up with no current row and eof
        // set.
        first();
    }
}

void Table::addIndex(const QString& indexFileName, const QString& fieldName)
{
    withOpenFile([&](TableFile& file) {
        const TableSchema& schema = *file.schema();
        IndexFile::add(file, indexFileName, schema.field(schema.require(fieldName)));
    });
}

void Table::rebuildIndex(const QString& indexFileName)
{
    // The index file is read first to learn which field to rebuild over; require throws if the
    // table lacks that field.
    const IndexFile::Descriptor index = IndexFile::read(m_database.folder(), indexFileName);
    withOpenFile([&](TableFile& file) {
        const TableSchema& schema = *file.schema();
        IndexFile::rebuild(file, indexFileName, schema.field(schema.require(index.field)));
    });
}

} // namespace tarnbeck
