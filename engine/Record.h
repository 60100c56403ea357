#pragma once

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

    bool isValid() const { return m_schema != nullptr; }
    qint64 id() const { return m_id; }
    const QVector<QVariant>& values() const { return m_values; }
    const TableSchema& schema() const { return *m_schema; }

    QVariant value(const QString& field) const;
    QVariant value(int index) const { return m_values.at(index); }
    QString text(const QString& field) const { return value(field).toString(); }

private:
    std::shared_ptr<const TableSchema> m_schema;
    qint64 m_id = 0;
    QVector<QVariant> m_values;
};

} // namespace tarnbeck
