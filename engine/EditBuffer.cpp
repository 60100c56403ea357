/*
 * Tracks a row being edited or appended as three parallel lists: current values, their starting
 * copy, and one changed flag per field. The start methods size all three to the field count, and
 * set and restore keep the flags in step. The insert and update statements write only flagged
 * fields, binding each through toStorage.
 */
#include "engine/EditBuffer.h"

#include <algorithm>

namespace tarnbeck {

void EditBuffer::startEdit(const Record& row)
{
    m_values = row.values();
    m_original = m_values;
    m_changed.assign(std::size_t(m_values.size()), false);
}

void EditBuffer::startAppend(const TableSchema& schema)
{
    m_values.clear();
    for (const FieldDef& field : schema.fields()) {
        m_values << fromStorage(field, {});
    }
    m_original = m_values;
    m_changed.assign(std::size_t(m_values.size()), false);
}

void EditBuffer::clear()
{
    m_values.clear();
    m_original.clear();
    m_changed.clear();
}

void EditBuffer::restore(int index)
{
    m_values[index] = m_original.at(index);
    m_changed[std::size_t(index)] = false;
}

void EditBuffer::set(const TableSchema& schema, int index, const QVariant& value)
{
    const FieldDef& field = schema.field(index);
    // The value goes to storage form and back, so the buffer holds what the table would keep. For
    // example, 12 characters in a width-10 text field keep only 10.
    m_values[index] = fromStorage(field, toStorage(field, value));
    m_changed[std::size_t(index)] = true;
}

bool EditBuffer::hasChanges() const
{
    return std::find(m_changed.begin(), m_changed.end(), true) != m_changed.end();
}

SqlText::Fragment EditBuffer::insertStatement(const TableSchema& schema) const
{
    const QString table = SqlText::identifier(schema.tableName());
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < schema.fieldCount(); ++i) {
        if (m_changed[std::size_t(i)]) {
            names << SqlText::identifier(schema.field(i).name);
            marks << QStringLiteral("?");
            values << toStorage(schema.field(i), m_values.at(i));
        }
    }
    if (names.isEmpty()) {
        // With no field changed, the row is inserted with every column's default.
        return {QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table), {}};
    }
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
            values};
}

SqlText::Fragment EditBuffer::updateStatement(const TableSchema& schema, qint64 id) const
{
    QStringList assignments;
    QVariantList values;
    for (int i = 0; i < schema.fieldCount(); ++i) {
        if (m_changed[std::size_t(i)]) {
            assignments << SqlText::identifier(schema.field(i).name) + QLatin1String(" = ?");
            values << toStorage(schema.field(i), m_values.at(i));
        }
    }
    // The row id is bound last, after the assigned values, to match the final mark in the text.
    values << id;
    return {QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                .arg(SqlText::identifier(schema.tableName()), assignments.join(QLatin1String(", "))),
            values};
}

} // namespace tarnbeck
