/*
 * Carries a row through its edit cycle. append or edit fill the edit buffer and put the handle in
 * Insert or Edit. setValue and restoreField change that buffer. post then writes it through the
 * shared table file, or cancel drops it, and both return to Browse. A post, and a delete, leave as
 * the current row whatever the table now holds at that place in the order.
 */
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/TableFile.h"

#include <utility>

// The table's edits: a row appended or changed in the edit buffer, then posted or cancelled, and
// the current row deleted.
namespace tarnbeck {

bool Table::append()
{
    requireOpen();
    // A pending edit is ended first, because startAppend below would otherwise replace the buffer
    // that holds it.
    postPendingEdit();
    if (m_beforeInsert && !m_beforeInsert()) {
        return false;
    }
    m_buffer.startAppend(*m_schema);
    m_state = State::Insert;
    return true;
}

void Table::edit()
{
    requireOpen();
    // Already editing or appending: the buffer keeps what was set instead of being restarted from
    // the current row.
    if (m_state == State::Edit || m_state == State::Insert) {
        return;
    }
    if (!m_current.isValid()) {
        throw EngineError(QStringLiteral("The table \"%1\" has no current row to edit.").arg(m_tableName),
                          EngineError::Kind::State);
    }
    m_buffer.startEdit(m_current);
    m_state = State::Edit;
}

void Table::restoreField(const QString& field)
{
    requireOpen();
    if (m_state != State::Edit && m_state != State::Insert) {
        return;
    }
    m_buffer.restore(m_schema->require(field));
    // Only an edit ends here. An append stays in Insert even with nothing left set.
    if (m_state == State::Edit && !m_buffer.hasChanges()) {
        cancel();
    }
}

void Table::setValue(const QString& field, const QVariant& value)
{
    requireOpen();
    requireEditing();
    const int index = m_schema->require(field);
    const FieldDef& definition = m_schema->field(index);
    if (definition.type == FieldType::AutoInc) {
        throw EngineError(
            QStringLiteral("The field \"%1\" of the table \"%2\" is numbered by the table and cannot be set.")
                .arg(definition.name, m_tableName),
            EngineError::Kind::State);
    }
    m_buffer.set(*m_schema, index, value);
}

QVariant Table::value(const QString& field) const
{
    requireOpen();
    const int index = m_schema->require(field);
    if (m_state == State::Edit || m_state == State::Insert) {
        return m_buffer.value(index);
    }
    // Without a current row, the answer is the field's conversion of an empty stored value.
    return m_current.isValid() ? m_current.value(index) : fromStorage(m_schema->field(index), {});
}

void Table::post()
{
    requireOpen();
    requireEditing();
    // An edit that changed nothing returns to Browse without writing. An append always writes,
    // even a new row with nothing set.
    if (m_state == State::Edit && !m_buffer.hasChanges()) {
        m_state = State::Browse;
        return;
    }
    const SqlText::Fragment write = m_state == State::Insert ? m_buffer.insertStatement(*m_schema)
                                                             : m_buffer.updateStatement(*m_schema, m_current.id());
    // The row as stored comes back with the write itself. An update whose row another program
    // deleted changes nothing, and the post fails.
    std::optional<Record> written;
    // RETURNING brings the stored row back in the same statement. It is read with the current
    // order field, so the record keeps its place in the index order.
    m_file->change(write.sql + QLatin1String(" RETURNING ") + SqlText::recordColumns(*m_schema), write.params,
                   [&](TableRows& rows) {
                       if (rows.next()) {
                           written = readRecord(rows, m_schema, m_sql.orderField());
                       }
                   });
    if (!written) {
        throw EngineError(QStringLiteral("The row being changed in the table \"%1\" was deleted by another program.")
                              .arg(m_tableName),
                          EngineError::Kind::RecordMissing);
    }
    m_state = State::Browse;
    m_buffer.clear();
    becomeCurrent(std::move(written));
    // A row now stands under the cursor, so it is neither before the first row nor after the last.
    m_eof = m_bof = false;
}

void Table::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
}

bool Table::isModified() const
{
    return (m_state == State::Edit || m_state == State::Insert) && m_buffer.hasChanges();
}

void Table::deleteRecord()
{
    requireOpen();
    cancel();
    if (!m_current.isValid()) {
        throw EngineError(QStringLiteral("The table \"%1\" has no current row to delete.").arg(m_tableName),
                          EngineError::Kind::State);
    }
    // The position is taken before the delete, since the row cannot be read afterwards. after()
    // and before() seek from it.
    const CursorSql::Position gone = m_sql.positionOf(m_current);
    m_file->change(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(SqlText::identifier(m_schema->tableName())),
                   {gone.id});
    // The next row in order is tried first, then the previous one (descending). With neither,
    // nothing is left for the cursor to stand on.
    if (moveTo(m_sql.after(gone), false) || moveTo(m_sql.before(gone), true)) {
        m_eof = m_bof = false;
    } else {
        m_current = {};
        m_eof = m_bof = true;
    }
}

} // namespace tarnbeck
