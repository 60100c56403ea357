#pragma once

#include "engine/FieldDef.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tarnbeck {

// The fields of one table file, in their stored order, found by name without regard to case.
class TableSchema
{
public:
    TableSchema(QString tableName, QString fileName, QList<FieldDef> fields);

    const QString& tableName() const { return m_tableName; } // the name inside the file
    const QString& fileName() const { return m_fileName; }   // the file's name in the folder
    const QList<FieldDef>& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& field(int index) const { return m_fields.at(index); }

    // -1 when there is no such field.
    int indexOf(const QString& name) const;
    // Throws an engine error naming the field and the table when there is no such field.
    int require(const QString& name) const;
    int autoIncField() const { return m_autoIncField; }
    // "rowid, <every field, quoted, in stored order>" and "SELECT <those> FROM <table>": made once
    // with the schema, since every row read and every write's returned row names them.
    const QString& recordColumns() const { return m_recordColumns; }
    const QString& selectAll() const { return m_selectAll; }

private:
    QString m_tableName;
    QString m_fileName;
    QList<FieldDef> m_fields;
    QHash<QString, int> m_byLowerName;
    int m_autoIncField = -1;
    QString m_recordColumns;
    QString m_selectAll;
};

} // namespace tarnbeck
