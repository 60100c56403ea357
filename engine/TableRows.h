#pragma once

#include "engine/StoredValue.h"

#include <QVariant>

namespace tarnbeck {

// The rows a statement returns, read one at a time whatever holds the table: a folder's table
// file or a database server.
class TableRows
{
public:
    virtual ~TableRows() = default;

    // Moves to the next row; false after the last.
    virtual bool next() = 0;
    // A column of the current row: null, a whole number (qlonglong), a real (double) or text.
    virtual QVariant value(int column) = 0;
    // A column of the current row exactly as the table holds it.
    virtual StoredValue stored(int column) = 0;
};

} // namespace tarnbeck
