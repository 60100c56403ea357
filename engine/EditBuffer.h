#pragma once

#include "engine/Record.h"
#include "engine/SqlText.h"

#include <QVariant>
#include <QVector>
#include <vector>

namespace tarnbeck {

// The row a handle is editing or appending: its values, in the fields' own types, and which of
// them the handle changed. Only the changed fields are written, so two programs editing different
// fields of one row both keep their change.
class EditBuffer
{
public:
    void startEdit(const Record& row);
    void startAppend(const TableSchema& schema);
    void clear();

    QVariant value(int index) const { return m_values.at(index); }
    // Takes the value as the field stores it: text cut to the field's width, dates checked.
    void set(const TableSchema& schema, int index, const QVariant& value);
    // Puts a field back as it was when the edit or append began, no longer changed.
    void restore(int index);
    bool hasChanges() const;

    // "INSERT INTO table (changed fields) VALUES (...)" with the stored values bound.
    SqlText::Fragment insertStatement(const TableSchema& schema) const;
    // "UPDATE table SET changed fields WHERE rowid = ?" with the stored values and the row bound.
    SqlText::Fragment updateStatement(const TableSchema& schema, qint64 id) const;

private:
    QVector<QVariant> m_values;
    QVector<QVariant> m_original;
    std::vector<bool> m_changed;
};

} // namespace tarnbeck
