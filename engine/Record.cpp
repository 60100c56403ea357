/*
 * Builds a table's column list and name lookup once, and reads field values out of Records by
 * name. The TableSchema constructor walks the fields in stored order. From them it makes the
 * "rowid, ..." column list and the SELECT statement that SqlText hands out, a name-to-position map
 * keyed in lower case, and the position of the auto-increment field. Record resolves names through
 * that schema, so an unknown name throws instead of yielding an empty value.
 */
#include "engine/Record.h"

#include "engine/EngineError.h"
#include "engine/SqlText.h"

#include <utility>

namespace tarnbeck {

TableSchema::TableSchema(QString tableName, QString fileName, QList<FieldDef> fields)
    : m_tableName(std::move(tableName)), m_fileName(std::move(fileName)), m_fields(std::move(fields)),
      m_recordColumns(QStringLiteral("rowid"))
{
    // For fields Id and Name the columns become rowid, "Id", "Name", and require("NAME") finds 1.
    // Where two names differ only in case, or several fields auto-increment, the later field wins.
    for (int i = 0; i < m_fields.size(); ++i) {
        m_recordColumns += QLatin1String(", ") + SqlText::identifier(m_fields.at(i).name);
        m_byLowerName.insert(m_fields.at(i).name.toLower(), i);
        if (m_fields.at(i).type == FieldType::AutoInc) {
            m_autoIncField = i;
        }
    }
    m_selectAll =
        QLatin1String("SELECT ") + m_recordColumns + QLatin1String(" FROM ") + SqlText::identifier(m_tableName);
}

int TableSchema::indexOf(const QString& name) const
{
    // -1 marks a name the table lacks.
    return m_byLowerName.value(name.toLower(), -1);
}

int TableSchema::require(const QString& name) const
{
    const int index = indexOf(name);
    if (index < 0) {
        throw EngineError(QStringLiteral("The table \"%1\" has no field named \"%2\".").arg(m_fileName, name),
                          EngineError::Kind::UnknownField);
    }
    return index;
}

Record::Record(std::shared_ptr<const TableSchema> schema, qint64 id, QVector<QVariant> values)
    : m_schema(std::move(schema)), m_id(id), m_values(std::move(values))
{}

Record::Record(std::shared_ptr<const TableSchema> schema, qint64 id, QVector<QVariant> values, int orderField,
               StoredValue orderKey)
    : m_schema(std::move(schema)), m_id(id), m_values(std::move(values)), m_orderField(orderField),
      m_orderKey(std::make_shared<const StoredValue>(std::move(orderKey)))
{}

QVariant Record::value(const QString& field) const
{
    // Throws through require for an unknown name; at() expects the values in the fields' stored
    // order.
    return m_values.at(m_schema->require(field));
}

} // namespace tarnbeck
