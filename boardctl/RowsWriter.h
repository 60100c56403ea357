#pragma once

#include <QList>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace tarnbeck::ctl {

enum class Format
{
    Table,
    Csv,
    Json
};

// "table", "csv" or "json"; none for any other name.
std::optional<Format> formatNamed(const QString& name);

// Rows of text under their column keys: a table with a title line and aligned columns, CSV with a
// header line (fields quoted where they must be), or a JSON array of objects keyed by `keys`.
struct Rows
{
    QStringList keys;
    QList<QStringList> values;
};

void writeRows(QTextStream& out, Format format, const Rows& rows);

} // namespace tarnbeck::ctl
