#pragma once

#include "engine/FieldDef.h"
#include "engine/TableSchema.h"

#include <QString>
#include <QVariantList>

namespace tarnbeck::SqlText {

// A piece of SQL with its bound values, in the order of its "?" marks.
struct Fragment
{
    QString sql;
    QVariantList params;
};

// An identifier between double quotes, any double quote inside it doubled.
QString identifier(const QString& name);
// A name as a person types it in a statement: as it is when plain (lower-case letters, digits and
// "_"), quoted otherwise; for the statements that messages and printed advice show.
QString typedName(const QString& name);

// The expression that orders a field in its index: text ignoring case, everything else as stored.
QString orderExpression(const FieldDef& field);

// A bound value compared with orderExpression(field): text ignoring case too.
QString orderValue(const FieldDef& field);

// The rows whose field equals a stored value exactly (text with case); an empty value matches
// the empty field. Text goes through a case-ignoring index when the table has one.
Fragment equals(const FieldDef& field, const QVariant& storedValue);

// "rowid, <every field in stored order>": the columns a Record is read from.
QString recordColumns(const TableSchema& schema);
// "SELECT <recordColumns> FROM table".
QString selectAll(const TableSchema& schema);

// The rows whose field is empty (null or empty text).
Fragment isEmpty(const FieldDef& field);

} // namespace tarnbeck::SqlText
