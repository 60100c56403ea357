#pragma once

#include "engine/Record.h"

#include <QString>
#include <optional>

namespace tarnbeck {

class TableFile;

// The reads of the history log that a status change makes, each one statement on the log's table.
namespace HistoryReads {

// The person's row with the highest record number, read whole; none when the person has no row.
std::optional<Record> latestRowOf(TableFile& log, const QString& person);

// Whether the log holds more than `limit` rows, just after this program added the row numbered
// `newestRow`. Row numbers are never given twice, so a log whose newest row is numbered within the
// limit holds no more rows than that and is not counted; a longer one is counted, up to the limit.
bool holdsMoreRowsThan(TableFile& log, int limit, qint64 newestRow);

} // namespace HistoryReads
} // namespace tarnbeck
