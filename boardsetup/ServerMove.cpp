#include "boardsetup/ServerMove.h"

#include "boardsetup/OfficeRoles.h"
#include "boardsetup/ServerUpgrade.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/PgConnection.h"
#include "engine/ServerOffice.h"
#include "engine/Table.h"
#include "engine/TableFile.h"
#include "engine/WriteTransaction.h"
#include "shared/BoardTables.h"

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

// Moves the office's table and index files into a new folder beside them; returns its name.
QString setAside(const QString& folder, const QList<OfficeTable>& tables)
{
    const QString aside = QStringLiteral("tables-before-server-%1")
                              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QDir dir(folder);
    if (!dir.mkdir(aside)) {
        throw EngineError(QStringLiteral("The folder \"%1\" cannot be made in \"%2\" to set the old tables aside.")
                              .arg(aside, folder));
    }
    QStringList names;
    for (const OfficeTable& table : tables) {
        names << table.fileName() << table.indexFileNames();
    }
    for (const QString& name : names) {
        const QString path = FileNames::resolve(folder, name);
        if (QFileInfo::exists(path) &&
            !QFile::rename(path, dir.filePath(aside + QLatin1Char('/') + QFileInfo(path).fileName()))) {
            throw EngineError(QStringLiteral("The file \"%1\" cannot be moved into \"%2\".").arg(path, aside));
        }
    }
    return aside;
}

} // namespace

int moveToServer(const ServerPlace& place, const QString& folder, const Streams& streams)
{
    const QString conninfo = place.conninfo.trimmed();
    try {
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
            streams.err << "boardsetup: " << refused << "\n";
            return 1;
        }

        std::list<Table> sources;
        std::list<WriteTransaction> held; // no program changes a table while it is copied
        PgConnection& target = server.connection();
        const QString what = QStringLiteral("the office's move");
        QStringList forTheOwner;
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
            target.commit(what);
        } catch (...) {
            target.rollback();
            throw;
        }
        held.clear();
        sources.clear();
        database.disconnect();
        const QString aside = setAside(folder, tables);
        ServerOffice::writeServerFile(folder, conninfo, server.schema());
        streams.out << "The office now lives in the database " << conninfo << ".\nThe old tables are in "
                    << QDir(folder).filePath(aside) << "; remove them once the board works.\n";
        tellRoles(setUp.roles(), forTheOwner, streams);
    } catch (const EngineError& error) {
        streams.err << "boardsetup: " << error.message() << "\nNothing was moved.\n";
        return 1;
    }
    return 0;
}

} // namespace tarnbeck::setup
