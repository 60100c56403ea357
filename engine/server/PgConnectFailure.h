#pragma once

#include "engine/EngineError.h"

#include <QString>

struct pg_conn;

namespace tarnbeck {

// Why a connection to the database server was not made, in words that say what to do: the server
// cannot be reached (libpq's reason), it did not answer in time, it has no role of this name
// (createuser), it does not let this role into the database (the office's group), it asks for a
// password this account does not keep (~/.pgpass), or another refusal in the server's own words.
// Only a server that was not reached is ServerUnreachable; a server that answered and refused is
// ServerRefused. `serverFile` names the file that names the server, when there is one.
namespace PgConnectFailure {

// The failure of `connection` (which connected with the verbose error messages, so that the
// server's reason carries its code).
EngineError of(pg_conn* connection, const QString& serverFile);
// A server that took longer than `seconds` to let the connection in.
EngineError timedOut(pg_conn* connection, int seconds, const QString& serverFile);
// The server reached, but the office's database or tables refused to the role: it is not in the
// office's group. `reason`, the server's words where they say more, may be empty.
EngineError notInGroup(const QString& role, const QString& serverFile, const QString& reason);

// "The database server" or "The database server named in "FILE"".
QString server(const QString& serverFile);

} // namespace PgConnectFailure

} // namespace tarnbeck
