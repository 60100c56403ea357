#include "boardsetup/ServerMove.h"

#include "boardsetup/OfficeRoles.h"
#include "boardsetup/ServerUpgrade.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/WriteTransaction.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/UnfinishedMove.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <list>
#include <memory>

namespace tarnbeck::setup {

using namespace board;

namespace {

// Every declared table the folder holds: those of every office, and those made on first use once made.
QList<OfficeTable> tablesToMove(const QString& folder)
{
    QList<OfficeTable> tables;
    for (const OfficeTable& table : officeTables()) {
        if (table.inEveryOffice() || FileNames::exists(folder, table.fileName())) {
            tables << table;
        }
    }
    return tables;
}

// The highest record number the table ever gave, deleted rows included.
qint64 highestEverUsed(TableFile& file, const QString& tableName, qint64 highestNow)
{
    qint64 highest = highestNow;
    try {
        file.withRows(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {tableName},
                      [&](TableRows& rows) {
                          if (rows.next()) {
                              highest = std::max(highest, rows.value(0).toLongLong());
                          }
                      });
    } catch (const EngineError&) {
        // a table without AUTOINCREMENT keeps no such count
    }
    return highest;
}

void copyRows(Table& from, const ServerOffice& to, const QString& fileName)
{
    qint64 highest = 0;
    from.forEachRow([&](const Record& row) {
        QVariantList values;
        for (int i = 0; i < from.fieldCount(); ++i) {
            const FieldDef& field = from.schema().field(i);
            if (field.type != FieldType::AutoInc) {
                values << toStorage(field, row.value(i));
            }
        }
        to.insertKept(fileName, row.id(), values);
        highest = std::max(highest, row.id());
    });
    to.numberFrom(fileName, highestEverUsed(from.file(), from.schema().tableName(), highest));
}

QString newAsideName()
{
    return QStringLiteral("tables-before-server-%1")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

// The office's table and index files that still lie in the folder itself.
QStringList tableFilesIn(const QString& folder)
{
    QStringList paths;
    for (const OfficeTable& table : officeTables()) {
        const QStringList names = QStringList{table.fileName()} << table.indexFileNames();
        for (const QString& name : names) {
            if (const QString path = FileNames::resolve(folder, name); QFileInfo(path).isFile()) {
                paths << path;
            }
        }
    }
    return paths;
}

// Moves the office's table and index files that the folder still holds into the move's folder
// beside them (made when missing); a file an earlier, cut run moved already stays where it is. A
// file of the same name in the move's folder while its original is still here can only be a copy
// that was cut short (a move within a folder is a rename, whole or not at all): the original
// replaces it.
void setAside(const QString& folder, const QString& aside)
{
    QDir dir(folder);
    if (!dir.exists(aside) && !dir.mkdir(aside)) {
        throw EngineError(QStringLiteral("The folder \"%1\" cannot be made in \"%2\" to set the old tables aside.")
                              .arg(aside, folder));
    }
    for (const QString& path : tableFilesIn(folder)) {
        const QString target = dir.filePath(aside + QLatin1Char('/') + QFileInfo(path).fileName());
        if (QFileInfo::exists(target)) {
            QFile::remove(target);
        }
        if (!QFile::rename(path, target)) {
            throw EngineError(QStringLiteral("The file \"%1\" cannot be moved into \"%2\".").arg(path, aside));
        }
    }
}

// The database holds the office: the server file names it (unless a cut run wrote it already),
// the old files go aside and the mark goes last.
void completeMove(const UnfinishedMove& move, const QString& folder)
{
    if (!ServerOffice::isNamedIn(folder)) {
        ServerOffice::writeServerFile(folder, move.conninfo, move.schema);
    }
    setAside(folder, move.aside);
    UnfinishedMove::removeFrom(folder);
}

// A move that failed before the database committed: the server file it wrote and its mark go,
// and the folder is as it was.
void undoMove(const QString& folder)
{
    const QString serverFile = QDir(folder).filePath(QString::fromLatin1(ServerOffice::FileName));
    if (QFileInfo::exists(serverFile) && !QFile::remove(serverFile)) {
        throw EngineError(QStringLiteral("The file \"%1\" cannot be removed.").arg(serverFile));
    }
    UnfinishedMove::removeFrom(folder);
}

void tellHowToFinish(const UnfinishedMove& move, const QString& folder, const Streams& streams)
{
    streams.err << "The move has not finished; once the cause is mended, run it again to finish it:\n  "
                << move.finishingCommand(folder) << "\n";
}

void tellMoved(const UnfinishedMove& move, const QString& folder, const Streams& streams)
{
    streams.out << "The office now lives in the database " << move.conninfo << ".\nThe old tables are in "
                << QDir(folder).filePath(move.aside) << "; remove them once the board works.\n";
}

enum class MoveStage
{
    Copying,    // the database has not committed: a failure leaves the folder as it was
    Committing, // the database was asked to commit
    Committed,  // the database holds the office
};

int moveAnew(const ServerPlace& place, const QString& folder, const Streams& streams)
{
    const QString conninfo = place.conninfo.trimmed();
    if (!FileNames::exists(folder, InOutTable) || ServerOffice::isNamedIn(folder)) {
        streams.err << "boardsetup: " << folder << " holds no office tables to move; nothing was moved.\n";
        return 1;
    }
    const QList<OfficeTable> tables = tablesToMove(folder);
    Database database(folder);
    for (const OfficeTable& table : tables) {
        if (database.isTableOpenAnywhere(table.fileName())) {
            streams.err << "boardsetup: " << table.fileName()
                        << " is open in a program; close every board, reminder and web server of the office "
                           "and try again. Nothing was moved.\n";
            return 1;
        }
    }
    const ServerOffice server = ServerOffice::beforeItsFile(folder, conninfo, place.schema);
    const QString databaseName =
        server.connection().run("SELECT current_database()", {}, conninfo).value(0, 0).toString();
    const OfficeServerSetUp setUp(
        server, OfficeRoles::forOffice(databaseName, server.schema(), place.group, place.receptionists));
    if (const QString refused = setUp.refusal(); !refused.isEmpty()) {
        streams.err << "boardsetup: " << refused << "\nNothing was moved.\n";
        return 1;
    }
    const bool ownSchema = server.schema() != QLatin1String(ServerOffice::DefaultSchema);
    const UnfinishedMove move{conninfo, newAsideName(), ownSchema ? server.schema() : QString()};
    MoveStage stage = MoveStage::Copying;
    QStringList forTheOwner;
    try {
        move.writeIn(folder);
        std::list<Table> sources;
        std::list<WriteTransaction> held; // no program changes a table while it is copied
        PgConnection& target = server.connection();
        const QString what = QStringLiteral("the office's move");
        target.begin(what);
        try {
            setUp.prepare();
            server.createCatalog();
            for (const OfficeTable& table : tables) {
                // A rule over the rows is made once they are in, and whatever breaks it mended first.
                TableDefinition definition = table.definition();
                definition.uniqueWhileEmpty.reset();
                server.createTable(definition);
                Table& source = sources.emplace_back(database, table.fileName());
                source.open();
                held.emplace_back(source.file());
                copyRows(source, server, table.fileName());
                streams.out << "Moved " << table.fileName() << ": " << source.recordCount() << " rows\n";
            }
            for (const OfficeTable& table : tables) {
                for (const OfficeIndex& index : table.indexes()) {
                    server.createIndex({index.fileName, table.fileName(), index.field});
                }
            }
            streams.out << describe(bringRulesUpToDate(server));
            forTheOwner = setUp.finish();
            // Written while the tables are still held: from here on every program refuses the
            // folder (its tables and a server file at once) until the move has finished.
            ServerOffice::writeServerFile(folder, conninfo, server.schema());
            stage = MoveStage::Committing;
            target.commit(what);
            stage = MoveStage::Committed;
        } catch (...) {
            target.rollback();
            throw;
        }
        held.clear();
        sources.clear();
        database.disconnect();
        completeMove(move, folder);
    } catch (const EngineError& error) {
        streams.err << "boardsetup: " << error.message() << "\n";
        if (stage == MoveStage::Committing && isServerUnreachable(error)) {
            streams.err << "The database server did not confirm the move, so it may hold the office already.\n";
            tellHowToFinish(move, folder, streams);
            return 1;
        }
        if (stage == MoveStage::Committed) {
            streams.err << "The office's tables are in the database; only the old table files are left to set "
                           "aside.\n";
            tellHowToFinish(move, folder, streams);
            return 1;
        }
        try {
            database.disconnect();
            undoMove(folder);
        } catch (const EngineError& undo) {
            streams.err << "boardsetup: " << undo.message() << "\n";
            tellHowToFinish(move, folder, streams);
            return 1;
        }
        streams.err << "Nothing was moved.\n";
        return 1;
    }
    tellMoved(move, folder, streams);
    tellRoles(setUp.roles(), forTheOwner, streams);
    return 0;
}

// A move cut short: finished when the database holds the office, else the folder is put back as it
// was and the office moves anew.
int finishMove(const UnfinishedMove& move, const ServerPlace& place, const QString& folder, const Streams& streams)
{
    try {
        const ServerOffice server = ServerOffice::beforeItsFile(folder, move.conninfo, move.schema);
        if (server.hasCatalog()) {
            completeMove(move, folder);
            streams.out << "The move that was cut short is finished.\n";
            tellMoved(move, folder, streams);
            return 0;
        }
        if (QDir(QDir(folder).filePath(move.aside)).exists() &&
            !tableFilesIn(QDir(folder).filePath(move.aside)).isEmpty()) {
            streams.err << "boardsetup: the database " << move.conninfo << " no longer holds the office, and its old "
                        << "tables are in " << QDir(folder).filePath(move.aside) << ". Move them back into " << folder
                        << ", remove " << UnfinishedMove::FileName << " and " << ServerOffice::FileName
                        << " there, and move the office again.\n";
            return 1;
        }
        undoMove(folder); // the database never committed the copy: the folder's tables are the office
    } catch (const EngineError& error) {
        streams.err << "boardsetup: " << error.message() << "\n";
        tellHowToFinish(move, folder, streams);
        return 1;
    }
    streams.out << "The move that was cut short never reached the database; the office moves anew.\n";
    return moveAnew(place, folder, streams);
}

} // namespace

int moveToServer(const ServerPlace& place, const QString& folder, const Streams& streams)
{
    try {
        if (const std::optional<UnfinishedMove> move = UnfinishedMove::in(folder)) {
            const QString schema =
                place.schema == QLatin1String(ServerOffice::DefaultSchema) ? QString() : place.schema;
            if (move->conninfo != place.conninfo.trimmed() || move->schema != schema) {
                streams.err << "boardsetup: the office in " << folder << " is half-way through a move into the "
                            << "database " << move->conninfo << "; finish that one first:\n  "
                            << move->finishingCommand(folder) << "\n";
                return 1;
            }
            return finishMove(*move, place, folder, streams);
        }
        return moveAnew(place, folder, streams);
    } catch (const EngineError& error) {
        streams.err << "boardsetup: " << error.message() << "\nNothing was moved.\n";
        return 1;
    }
}

} // namespace tarnbeck::setup
