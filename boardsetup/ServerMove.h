#pragma once

#include "boardsetup/ServerSetup.h"

namespace tarnbeck::setup {

// Moves the office in `folder` into the empty database (or schema) that `place` names, with the
// office's roles, their rights and row rules as a new server office has them, in one transaction:
// roster, history, titles, return times and web links, with their record numbers. Refuses while
// any program has a table open, and holds every table against changes while it copies. The move
// marks the folder first ("Office.moving"), writes the server file before the database commits
// (so that no program uses the folder's tables from then on), and sets the old table and index
// files aside (into a folder of their own) once it has committed; the mark goes last. A move that
// fails before the commit leaves the folder as it was and the database empty. One cut at any
// point (killed, or a file that cannot be moved) is finished by running the same command again:
// it completes a move whose data the database holds, and moves anew one that never got there.
int moveToServer(const ServerPlace& place, const QString& folder, const Streams& streams);

} // namespace tarnbeck::setup
