#include "boardsetup/ServerSetup.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/PgConnection.h"
#include "engine/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/OfficeSetup.h"
#include "shared/SampleOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarnbeck::setup {

using namespace board;

int makeServerOffice(const QString& conninfo, const QString& folder, const QString& role, bool sample,
                     const Streams& streams)
{
    try {
        ServerOffice::refusePassword(conninfo);
        if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir()) {
            streams.err << "boardsetup: " << folder << " is a file, not a folder\n";
            return 1;
        }
        if (!QDir().mkpath(folder)) {
            streams.err << "boardsetup: cannot make the folder " << folder << "\n";
            return 1;
        }
        const QStringList tables = QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files);
        if (!tables.isEmpty() || ServerOffice::isNamedIn(folder)) {
            streams.err << "boardsetup: the folder " << folder << " already holds an office; nothing was made.\n";
            return 1;
        }
        ServerOffice::writeServerFile(folder, conninfo);
        try {
            const std::optional<ServerOffice> office = ServerOffice::of(folder);
            if (office->hasCatalog()) {
                throw EngineError(QStringLiteral("The database already holds an office's tables; nothing was made. "
                                                 "Use an empty database for each office."));
            }
            const bool roleMade = office->shareWithRole(role);
            office->createCatalog();
            OfficeSetup::createOffice(folder);
            streams.out << "Created the tables of a new office in the database " << conninfo << "\n"
                        << "The folder " << folder << " names it in the file " << ServerOffice::FileName << ".\n"
                        << (roleMade ? "Made" : "Gave rights to") << " the group role " << role
                        << ". Add each person who uses the board, as the database's owner:\n"
                        << "  GRANT " << role << " TO their_user_name;\n";
            if (sample) {
                SampleOffice::addSamplePeople(folder, SystemClock().now());
                streams.out << SampleOffice::describe(folder);
            }
        } catch (...) {
            QFile::remove(QDir(folder).filePath(QString::fromLatin1(ServerOffice::FileName)));
            throw;
        }
    } catch (const EngineError& error) {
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
        office->connection();
        streams.out << "connection: ok (" << office->conninfo() << ", user " << office->connection().user() << ")\n";
    } catch (const EngineError& error) {
        streams.out << "connection: " << error.message() << "\n";
        return 1;
    }
    try {
        QStringList missing;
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
        return problems.isEmpty() ? 0 : 1;
    } catch (const EngineError& error) {
        streams.out << "tables: " << error.message() << "\n";
        return 1;
    }
}

} // namespace tarnbeck::setup
