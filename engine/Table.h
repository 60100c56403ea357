#pragma once

#include "engine/CursorPage.h"
#include "engine/CursorSql.h"
#include "engine/Database.h"
#include "engine/EditBuffer.h"
#include "engine/Record.h"
#include "engine/SqlText.h"
#include "engine/TableRows.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnbeck {

class TableFile;

// A handle on one table of a database: a cursor over its rows in the order of its current index
// (stored order without one), seen through an optional condition filter. Rows are changed by
// edit / append, setValue and post; a post writes only the fields this handle changed, in one
// short transaction. Other programs' posts become visible at refresh(). Moving onward reads as
// many rows at once as the table's storage makes worth while (TableFile::rowsPerRead), so a
// short table on a database server is walked in one round trip.
class Table final : public DatabaseHandle
{
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    Table(Database& database, QString tableFileName);
    ~Table() override;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    Database& database() const { return m_database; }
    const QString& tableName() const { return m_tableName; }
    void setTableName(const QString& tableFileName); // only while closed

    // The named index whose order the rows follow ("Namesidx.ind"); empty for stored order.
    void setIndexName(const QString& indexFileName);
    const QString& indexName() const { return m_indexName; }

    void open();
    void close() override;
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool hasCurrent() const { return m_current.isValid(); }
    qint64 recordId() const { return m_current.id(); }
    // The current row as last read (not the edit buffer).
    const Record& current() const { return m_current; }

    // Moves to the row with this row number, read afresh, whether or not the filter lets it through
    // (a row the user picked stays the row acted on); false, staying put, when the row is gone.
    bool gotoRecord(qint64 id);

    // Moves to the first row, in the current order and filter, whose field holds exactly this
    // value (text compared with case). Returns false, and stays put, when there is none.
    bool locate(const QString& field, const QVariant& value);

    // Starts a new row; returns false when the before-insert guard refused it.
    bool append();
    void edit();
    void post();
    void cancel();
    // Whether the row being edited or appended holds a change.
    bool isModified() const;
    void deleteRecord();

    // Re-reads the current row and the position after other programs' changes; costs one header
    // read when nothing changed. Returns whether anything may have changed. Posts a pending edit
    // (a new row in which nothing was set is dropped).
    bool refresh();

    int recordCount();
    bool isEmpty();
    bool hasMoreRowsThan(int count);

    void setFilter(const QString& condition);
    const QString& filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // Lets through, as a filter does, only the rows numbered up to `id` (none: no limit). In a
    // table whose row numbers are never reused, a window that keeps the highest number of its
    // opening keeps showing the rows of that moment, however many rows other programs add. Closing
    // the handle forgets the limit.
    void setRecordLimit(std::optional<qint64> id);
    std::optional<qint64> recordLimit() const { return m_recordLimit; }
    // The highest row number in the table now, whatever the filter and the limit; 0 when it is empty.
    qint64 highestRecordId();

    // Deletes every row (row numbers are still never reused).
    void emptyTable();
    void addIndex(const QString& indexFileName, const QString& fieldName);
    void rebuildIndex(const QString& indexFileName);

    // The current row's value (the edit buffer while editing or appending).
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    void setValue(const QString& field, const QVariant& value);
    // Drops what was set in one field since the edit or append began; an edit with nothing left
    // changed ends, as a cancel would.
    void restoreField(const QString& field);

    const TableSchema& schema() const;
    int fieldCount() const { return schema().fieldCount(); }

    // Every row that the filter lets through, in the current order.
    std::vector<Record> readAll();

    // A long table read a page at a time, for a grid that shows only the rows in view: up to
    // `count` rows that the filter lets through, in the current order. The rows after `row` (from
    // the first row when `row` is not valid) and the rows before it, nearest first (from the last
    // row when it is not valid), seek from the row's place in the order; readPageAt counts
    // `offset` rows from the first row, or from the last one (nearest first) when `fromEnd`.
    std::vector<Record> readPageAfter(const Record& row, int count);
    std::vector<Record> readPageBefore(const Record& row, int count);
    std::vector<Record> readPageAt(int offset, int count, bool fromEnd);
    // Hands every row that the filter lets through, in the current order, to `row`, a page at a
    // time: an export or a report streams a long table instead of holding it.
    void forEachRow(const std::function<void(const Record&)>& row, int pageSize = 500);

    // Called whenever a row is about to be appended; returning false cancels the append.
    void setBeforeInsert(std::function<bool()> guard) { m_beforeInsert = std::move(guard); }

    // The open table file, shared with every handle and query of this process on the same file.
    TableFile& file() const;

private:
    void requireOpen() const;
    void requireEditing() const;
    void compileFilter();
    void postPendingEdit();
    std::optional<Record> fetchOne(const SqlText::Fragment& extra, bool descending, bool applyFilter = true);
    bool moveTo(const SqlText::Fragment& extra, bool descending);
    void becomeCurrent(std::optional<Record> record);
    // Reads the file's rowsPerRead() rows from `extra` on, in order: the first becomes the current
    // row and the others wait for next() (first() too, from the first row). With `stamp`, the
    // change stamp comes with them.
    bool moveForward(const SqlText::Fragment& extra, quint64* stamp = nullptr);
    std::vector<Record> readPage(const SqlText::Fragment& extra, bool descending, int count, int offset);
    void run(const QString& sql, const QVariantList& params, const std::function<void(TableRows&)>& work);
    template <typename Work> void withOpenFile(Work work);

    Database& m_database;
    QString m_tableName;
    QString m_indexName;
    std::shared_ptr<TableFile> m_file;
    std::shared_ptr<const TableSchema> m_schema;
    State m_state = State::Inactive;
    QString m_filter;
    bool m_filtered = false;
    std::optional<qint64> m_recordLimit;
    CursorSql m_sql;
    Record m_current;
    CursorPage m_page; // the rows read with the current one
    bool m_eof = true;
    bool m_bof = true;
    EditBuffer m_buffer;
    quint64 m_stamp = 0;
    std::function<bool()> m_beforeInsert;
};

} // namespace tarnbeck
