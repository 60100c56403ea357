#pragma once

#include "boardsetup/SetupCommands.h"

// What boardsetup does for an office whose tables a PostgreSQL server keeps.
namespace tarnbeck::setup {

// Makes the tables of a new office in the empty database that `conninfo` names, gives the group
// role `role` the right to use them, and writes the folder's server file (making the folder when
// missing). A folder that already holds an office, or a database that already holds tables, is
// refused, changing nothing.
int makeServerOffice(const QString& conninfo, const QString& folder, const QString& role, bool sample,
                     const Streams& streams);

// For a folder that names a server: the connection, the tables, and this user's rights, one line
// each. Returns 1 when anything is wrong.
int checkServerOffice(const QString& folder, const Streams& streams);

} // namespace tarnbeck::setup
