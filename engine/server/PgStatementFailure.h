#pragma once

#include "engine/EngineError.h"

#include <QByteArray>
#include <QString>

namespace tarnbeck::PgStatementFailure {

// The error that a statement on `what` refused by the server with the SQLSTATE `code` and the
// message `detail` is to the programs: a key violation, the office's rules, a busy or full
// server, a missing right, or a plain error naming the table.
EngineError of(const QByteArray& code, const QString& detail, const QString& what);

} // namespace tarnbeck::PgStatementFailure
