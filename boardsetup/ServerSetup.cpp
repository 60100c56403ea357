/*
 * Makes a new server office, tells who may use it, and checks a folder that names a server.
 * makeServerOffice checks the folder, and through OfficeServerSetUp's refusal the database and
 * roles, before anything is made. In one transaction it then prepares the roles, makes the
 * catalog, writes the server file and the folder's office, and collects what the owner must still
 * run. On failure the transaction is rolled back, the server file is removed, and a folder this
 * call made is removed too. tellRoles is also called after a move into a server. checkServerOffice
 * writes one line per check and returns early when the connection or the tables fail.
 */
#include "boardsetup/ServerSetup.h"

#include "boardsetup/OfficeRoles.h"
#include "engine/EngineError.h"
#include "engine/server/FailoverReadiness.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "engine/server/ServerReplication.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/OfficeSetup.h"
#include "shared/SampleOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarnbeck::setup {

using namespace board;

namespace {

// The name given to begin, run and commit for makeServerOffice's transaction and for its first
// query.
const QString what = QStringLiteral("the new office");

// Which host is the primary, its standbys, and a warning where a failover could lose a change.
void tellFailover(const ServerOffice& office, const Streams& streams)
{
    // Failing to read the replication state becomes a line of output, not an error, so
    // checkServerOffice's exit code never depends on it.
    try {
        for (const FailoverReadiness::Finding& finding :
             FailoverReadiness::of(ServerReplication::read(office.connection()))) {
            streams.out << (finding.kind == FailoverReadiness::Finding::Kind::Warning ? "warning: " : "failover: ")
                        << finding.text << "\n";
        }
    } catch (const EngineError& error) {
        streams.out << "failover: cannot be told: " << error.message() << "\n";
    }
}

} // namespace

void tellRoles(const OfficeRoles& roles, const QStringList& forTheOwner, const Streams& streams)
{
    streams.out << "The office's roles: " << sqlName(roles.staff)
                << " (staff: read the board, change their own status, history and phone link) and "
                << sqlName(roles.receptionists) << " (the receptionists: change everything).\n"
                << "Each person's database role is their log-on name (createuser NAME). As the database's owner, "
                   "add each one:\n"
                << "  GRANT " << sqlName(roles.staff) << " TO their_user_name;\n"
                << "and each receptionist, and the web server's own role:\n"
                << "  GRANT " << sqlName(roles.receptionists) << " TO their_user_name;\n";
    // Empty when setUp.finish left nothing for the database's owner to run; only then is the
    // owner's line left out.
    if (!forTheOwner.isEmpty()) {
        streams.out << "The database belongs to another role; its owner must still run:\n  "
                    << forTheOwner.join(QStringLiteral("\n  ")) << "\n";
    }
}

int makeServerOffice(const ServerPlace& place, const QString& folder, bool sample, const Streams& streams)
{
    const QString conninfo = place.conninfo.trimmed();
    // Worked out before the transaction, so that the rollback path can remove the file it may have
    // written.
    const QString serverFile = QDir(folder).filePath(QString::fromLatin1(ServerOffice::FileName));
    // True only when this call made the folder, so a failure never removes a folder that was there
    // before.
    bool madeFolder = false;
    try {
        // Done before the office is opened; its EngineError ends the call through the catch below,
        // and nothing has been made yet.
        ServerOffice::refusePassword(conninfo);
        if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir()) {
            streams.err << "boardsetup: " << folder << " is a file, not a folder\n";
            return 1;
        }
        // Any .dat file or a server file counts as an office. An existing folder that is empty or
        // holds other files is used as it is.
        if (QFileInfo(folder).isDir() && (!QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files).isEmpty() ||
                                          ServerOffice::isNamedIn(folder))) {
            streams.err << "boardsetup: the folder " << folder << " already holds an office; nothing was made.\n";
            return 1;
        }
        // Everything is checked before anything is made, in the database or in the folder.
        const ServerOffice office = ServerOffice::beforeItsFile(folder, conninfo, place.schema);
        // The database's name is what OfficeRoles::forOffice names the roles after when the place
        // gives none.
        const QString database = office.connection().run("SELECT current_database()", {}, what).value(0, 0).toString();
        const OfficeServerSetUp setUp(
            office, OfficeRoles::forOffice(database, office.schema(), place.group, place.receptionists));
        if (const QString refused = setUp.refusal(); !refused.isEmpty()) {
            streams.err << "boardsetup: " << refused << "\n";
            return 1;
        }
        // Read before mkpath, which also succeeds when the folder already exists.
        madeFolder = !QFileInfo::exists(folder);
        if (!QDir().mkpath(folder)) {
            streams.err << "boardsetup: cannot make the folder " << folder << "\n";
            return 1;
        }
        PgConnection& server = office.connection();
        QStringList forTheOwner;
        server.begin(what);
        // Every step down to and including commit is covered. If any step throws, the database
        // keeps nothing and the folder loses its server file.
        try {
            setUp.prepare();
            office.createCatalog();
            ServerOffice::writeServerFile(folder, conninfo, office.schema());
            OfficeSetup::createOffice(folder);
            forTheOwner = setUp.finish();
            server.commit(what);
        } catch (...) {
            server.rollback();
            // With the server file gone the folder no longer names the server, so the outer catch
            // removes the folder when this call made it.
            QFile::remove(serverFile);
            throw;
        }
        streams.out << "Created the tables of a new office in the database " << database
                    << (office.schema() == QLatin1String(ServerOffice::DefaultSchema)
                            ? QString()
                            : QStringLiteral(" (schema %1)").arg(sqlName(office.schema())))
                    << " of " << conninfo << "\n"
                    << "The folder " << folder << " names it in the file " << ServerOffice::FileName << ".\n";
        tellRoles(setUp.roles(), forTheOwner, streams);
        // The sample people are added after the commit. If that fails, the server file still names
        // the office, so the folder is kept even when this call made it.
        if (sample) {
            SampleOffice::addSamplePeople(folder, SystemClock().now());
            streams.out << SampleOffice::describe(folder);
        }
    } catch (const EngineError& error) {
        if (madeFolder && !ServerOffice::isNamedIn(folder)) {
            QDir(folder).removeRecursively();
        }
        streams.err << "boardsetup: " << error.message() << "\n";
        return 1;
    }
    return 0;
}

int checkServerOffice(const QString& folder, const Streams& streams)
{
    std::optional<ServerOffice> office;
    try {
        office = ServerOffice::of(folder);
        // Called on its own so that a connection that cannot be made is reported on the
        // "connection:" line, not on a later one.
        office->connection();
        streams.out << "connection: ok (" << office->conninfo() << ", user " << office->connection().user() << ")\n";
    } catch (const EngineError& error) {
        streams.out << "connection: " << error.message() << "\n";
        return 1;
    }
    try {
        QStringList missing;
        // Only the tables that every office has must be there; those made on first use may be
        // missing.
        for (const OfficeTable& table : officeTables()) {
            if (table.inEveryOffice() && !office->table(table.fileName())) {
                missing << table.fileName();
            }
        }
        if (!missing.isEmpty()) {
            streams.out << "tables: missing " << missing.join(QStringLiteral(", ")) << "\n";
            return 1;
        }
        streams.out << "tables: ok\n";
        const QStringList problems = office->problemsForCurrentUser();
        streams.out << "rights: " << (problems.isEmpty() ? QStringLiteral("ok") : problems.join(QLatin1Char(' ')))
                    << "\n";
        // The tables this user may change are listed only when their rights show no problems.
        if (problems.isEmpty()) {
            const QStringList changeable = office->changeableTables();
            streams.out << "changes: "
                        << (changeable.isEmpty() ? QStringLiteral("none (you may read the board only)")
                                                 : changeable.join(QStringLiteral(", ")) +
                                                       QStringLiteral(" (which rows, the office's row rules decide)"))
                        << "\n";
        }
        tellFailover(*office, streams);
        // Only rights problems decide the result here; failover warnings never do.
        return problems.isEmpty() ? 0 : 1;
    } catch (const EngineError& error) {
        streams.out << "tables: " << error.message() << "\n";
        return 1;
    }
}

} // namespace tarnbeck::setup
