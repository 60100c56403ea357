#pragma once

#include <QTextStream>

namespace tarnbeck {
class Clock;
}

namespace tarnbeck::ctl {

// The health of an office folder, one line per finding: every table present, readable and whole,
// every index file present, no repair left unfinished, no move into a database server cut
// short (named with the command that finishes it), which tables programs hold open (and
// whose lock files they are), the folder's file system and whether its locks reach the other
// computers, what this user cannot read or write (for an office on a database server: whether
// only its owner may write the server file, this user's rights on the server's tables, which
// host is the primary and a warning where a failover could lose a change), and the history log's
// size
// against the board's warning. Changes nothing. True when healthy.
// `clock` is this computer's, for what the folder's own clock cannot tell.
bool checkFolder(const QString& folder, QTextStream& out, const Clock& clock);

} // namespace tarnbeck::ctl
