#pragma once

#include "boardsetup/SetupCommands.h"

#include <QStringList>

// What boardsetup does for an office whose tables a PostgreSQL server keeps.
namespace tarnbeck::setup {

// Where a server office goes and who uses it, as boardsetup's command line names them: the
// connection string, the schema ("public", or one of the office's own in a shared database) and
// the office's two roles (empty: named after the database, see OfficeRoles).
struct ServerPlace
{
    QString conninfo;
    QString schema;
    QString group;
    QString receptionists;
};

// Makes the tables of a new office in the empty database (or schema) that `place` names, the
// office's roles with their rights and row rules, and the folder's server file (making the folder
// when missing). A folder that already holds an office, a database or schema that already holds
// tables, or roles that cannot be the office's are refused, changing nothing: everything in the
// database is made in one transaction.
int makeServerOffice(const ServerPlace& place, const QString& folder, bool sample, const Streams& streams);

struct OfficeRoles;
// Tells the person who set an office up its roles and the GRANTs that add people to them, and
// what the database's owner must still run.
void tellRoles(const OfficeRoles& roles, const QStringList& forTheOwner, const Streams& streams);

// For a folder that names a server: the connection, the tables, this user's rights, and which host
// is the primary with what a failover could lose, one line each. Returns 1 when anything is wrong
// (a warning about a failover is not).
int checkServerOffice(const QString& folder, const Streams& streams);

} // namespace tarnbeck::setup
