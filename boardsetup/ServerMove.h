#pragma once

#include "boardsetup/ServerSetup.h"

namespace tarnbeck::setup {

// Moves the office in `folder` into the empty database (or schema) that `place` names, with the
// office's roles, their rights and row rules as a new server office has them, in one transaction:
// roster, history, titles, return times and web links, with their record numbers. Refuses while
// any program has a table open, and holds every table against changes while it copies. Only once
// the database has committed are the old table and index files set aside (into a folder of their
// own) and the server file written; a move that fails leaves the folder as it was and the
// database empty.
int moveToServer(const ServerPlace& place, const QString& folder, const Streams& streams);

} // namespace tarnbeck::setup
