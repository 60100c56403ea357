/*
 * Produces SQL text pieces: quoted names, case-ignoring order expressions and WHERE fragments with
 * their bound values. Each Fragment lists its parameters in the order of its "?" marks, so callers
 * can join fragments and concatenate their params.
 */
#include "engine/SqlText.h"

#include <QRegularExpression>

namespace tarnbeck::SqlText {

QString identifier(const QString& name)
{
    QString quoted = name;
    // Doubling inner quotes keeps a name such as a"b one identifier: "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString typedName(const QString& name)
{
    // Static, so the pattern is compiled once; a name with upper case, a blank or a leading digit
    // is quoted.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return plain.match(name).hasMatch() ? name : identifier(name);
}

QString orderExpression(const FieldDef& field)
{
    return isTextual(field.type) ? identifier(field.name) + QLatin1String(" COLLATE NOCASE") : identifier(field.name);
}

QString orderValue(const FieldDef& field)
{
    return isTextual(field.type) ? QStringLiteral("? COLLATE NOCASE") : QStringLiteral("?");
}

QString recordColumns(const TableSchema& schema)
{
    return schema.recordColumns();
}

QString selectAll(const TableSchema& schema)
{
    return schema.selectAll();
}

Fragment isEmpty(const FieldDef& field)
{
    const QString name = identifier(field.name);
    if (isTextual(field.type)) {
        // Text counts as empty both when NULL and when '', so both are matched.
        return {QStringLiteral("(%1 IS NULL OR %1 = '')").arg(name), {}};
    }
    return {name + QLatin1String(" IS NULL"), {}};
}

Fragment equals(const FieldDef& field, const QVariant& storedValue)
{
    if (storedValue.isNull()) {
        return isEmpty(field);
    }
    if (!isTextual(field.type)) {
        return {identifier(field.name) + QLatin1String(" = ?"), {storedValue}};
    }
    // The case-ignoring comparison lets a NOCASE index narrow the rows, and the exact comparison
    // keeps only those with the same case: "abc" passes the first test for "Abc" but fails the
    // second. The value is bound twice, once per mark.
    return {
        QStringLiteral("(%1 = %2 AND %3 = ?)").arg(orderExpression(field), orderValue(field), identifier(field.name)),
        {storedValue, storedValue}};
}

} // namespace tarnbeck::SqlText
