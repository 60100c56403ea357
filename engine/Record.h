#pragma once

#include "engine/StoredValue.h"
#include "engine/TableSchema.h"

#include <QVariant>
#include <QVector>
#include <memory>

namespace tarnbeck {

// One row as read from a table: its values in the fields' stored order, in the fields' own types.
class Record
{
public:
    Record() = default;
    Record(std::shared_ptr<const TableSchema> schema, qint64 id, QVector<QVariant> values);
    // A row read in the order of `orderField`, with that field's value exactly as stored.
    Record(std::shared_ptr<const TableSchema> schema, qint64 id, QVector<QVariant> values, int orderField,
           StoredValue orderKey);

    bool isValid() const { return m_schema != nullptr; }
    qint64 id() const { return m_id; }
    const QVector<QVariant>& values() const { return m_values; }
    const TableSchema& schema() const { return *m_schema; }

    QVariant value(const QString& field) const;
    QVariant value(int index) const { return m_values.at(index); }
    QString text(const QString& field) const { return value(field).toString(); }

    // The field whose stored value came with the row (-1: none) and that value.
    int orderField() const { return m_orderKey ? m_orderField : -1; }
    const StoredValue& orderKey() const { return *m_orderKey; }

private:
    std::shared_ptr<const TableSchema> m_schema;
    qint64 m_id = 0;
    QVector<QVariant> m_values;
    int m_orderField = -1;
    std::shared_ptr<const StoredValue> m_orderKey; // only rows a cursor stands on carry one
};

} // namespace tarnbeck
