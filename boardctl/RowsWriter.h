#pragma once

#include "shared/BoardListing.h"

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

using tarnbeck::Rows;

// Rows as a table with a title line and aligned columns, for a person to read (dates and moments in
// the form of the reader's locale), or for other programs as CSV with a header line (fields quoted
// where they must be) or a JSON array of objects keyed by the rows' keys (dates and moments ISO 8601).
void writeRows(QTextStream& out, Format format, const Rows& rows);

} // namespace tarnbeck::ctl
