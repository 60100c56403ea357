#pragma once

#include <QByteArray>
#include <QString>

namespace tarnbeck::PgSql {

// The engine's statements, written for a table file, as a PostgreSQL server takes them: "?" marks
// numbered ($1, $2, ...), text compared as a folder's table compares it (ASCII letters without
// regard to case, everything else by its bytes), empty values first in an ascending order, as in
// a table file, and IFNULL spelt COALESCE.
QByteArray translate(const QString& sql);

} // namespace tarnbeck::PgSql
