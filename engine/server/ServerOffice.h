#pragma once

#include "engine/FieldDef.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tarnbeck {

class EngineError;
class PgConnection;
class PgResult;
class ServerCatalog;

// An office whose tables live in a PostgreSQL database: its folder holds, in place of the
// tables, the file "Office.server" with a libpq connection string (never a password: that comes
// from ~/.pgpass, peer or Kerberos authentication) and, on a line "schema=NAME" of its own, the
// schema that holds the office when it is not "public" (an office of its own in a shared
// database). Every connection pins its search path to that schema, whatever the string's
// options say. The folder keeps every other file of the
// office (the repair markers, the programs' presence). The database holds a catalog of the
// tables ("tarnbeck_tables", each table's declared fields and change stamp) and of the named
// indexes ("tarnbeck_indexes") that a folder keeps as index files.
class ServerOffice
{
public:
    static constexpr const char* FileName = "Office.server";
    // The most a server file may hold: a connection string and a schema line are far shorter.
    static constexpr qint64 MaxFileBytes = 4096;

    // The server office of `folder`, or none when the folder holds no server file. Throws when
    // the file is a symbolic link or no plain file, is larger than MaxFileBytes, holds a NUL
    // character, cannot be read, or names a password: the file is not read further then.
    static std::optional<ServerOffice> of(const QString& folder);
    // Whether the folder names a server (anything under the server file's name), without any check.
    static bool isNamedIn(const QString& folder);
    // Refuses a connection string that carries a password or the password of a client key.
    static void refusePassword(const QString& conninfo);
    // Writes the folder's server file (made under another name and renamed into place).
    static void writeServerFile(const QString& folder, const QString& conninfo, const QString& schema = {});
    // The office that `conninfo` names, for `folder` whose server file is not written yet.
    static ServerOffice beforeItsFile(const QString& folder, const QString& conninfo, const QString& schema = {});

    static constexpr const char* DefaultSchema = "public";

    const QString& folder() const { return m_folder; }
    const QString& conninfo() const { return m_conninfo; }
    // The schema that holds the office's tables ("public" unless the server file names another).
    const QString& schema() const { return m_schema; }
    // This program's connection to the office's database, made on first use.
    PgConnection& connection() const;
    // Connects and reads the catalog; throws why not: the server cannot be reached, has no role
    // of this person's, wants a password this account does not keep, or the person is not in the
    // office's group.
    void checkReachable() const;

    struct CatalogTable
    {
        int id = 0;
        QString fileName;  // "InOut.dat"
        QString tableName; // "InOut"
        QList<FieldDef> fields;
        QList<bool> primaryKey;
        bool mayChangeRows = true; // for this connection's user (some rows at least)
        quint32 oid = 0;           // the table's oid in the database
    };
    // The table of that name (matched without regard to case), or none: from the catalog as the
    // connection read it, read again when it does not hold the table.
    std::optional<CatalogTable> table(const QString& fileName) const;
    struct CatalogIndex
    {
        QString fileName; // "Namesidx.ind"
        QString table;    // "InOut.dat"
        QString field;    // "EmpName"
    };
    std::optional<CatalogIndex> index(const QString& fileName) const;
    // Whether a table or index of that name is in the catalog: as the connection's set-up read it
    // while no table is open on it, else as the server says now.
    bool holds(const QString& name) const;
    // Has the connection keep the catalog that this office read last, for a table of it that has
    // just opened with what the catalog said.
    void keepCatalogRead() const;
    void recordIndex(const CatalogIndex& index) const;
    // The statement that makes the index `name` on a field of a table, in the order the engine reads.
    static QString indexStatement(const QString& name, const QString& tableName, const FieldDef& field);
    // The statement that makes the rule `definition.uniqueWhileEmpty` of the table `tableName`
    // made from `definition`, when the table does not have it yet; and the condition on a row under
    // which the rule holds (the rows it keeps apart), as an ON CONFLICT clause names it.
    static QString uniqueWhileEmptyStatement(const QString& tableName, const TableDefinition& definition);
    static QString uniqueWhileEmptyPredicate(const TableDefinition& definition);
    // Makes the index inside its table and records it in the catalog.
    void createIndex(const CatalogIndex& index) const;
    // Adds a row with its record number kept (`values` in the stored form of each field, the
    // record-number field left out), and moves the table's numbering past `highestEverUsed`.
    void insertKept(const QString& fileName, qint64 id, const QVariantList& values) const;
    void numberFrom(const QString& fileName, qint64 highestEverUsed) const;

    // Whether the catalog is there: false for an empty database.
    bool hasCatalog() const;
    // Makes the catalog and the functions that keep the change stamps, in an empty schema. Only
    // the connection's user (the office's owner) may write the catalog; the stamps of others'
    // changes go through a function of the owner's whose search path is fixed on the schema. The
    // catalog's tables, whose rights the office's roles are given by whoever makes the office.
    void createCatalog() const;
    static QStringList catalogTables()
    {
        return {QStringLiteral("tarnbeck_tables"), QStringLiteral("tarnbeck_indexes")};
    }
    // One line each: the tables this user may not read, with the GRANT that gives the right.
    QStringList problemsForCurrentUser() const;
    // The tables this user may change rows of (which rows, the table's row rules decide).
    QStringList changeableTables() const;
    // The message for a read of `tableName` (the table in the database; `what` in words) that the
    // server refused: the right that is missing and the GRANT that gives it.
    static QString readRefused(PgConnection& server, const QString& tableName, const QString& what);

    // Creates a table, its rules and its catalog row in one transaction.
    void createTable(const TableDefinition& definition) const;

private:
    ServerOffice(QString folder, QString conninfo, QString schema);
    // A read of the catalog; a refusal says which right is missing and who grants it, and a role
    // outside the office's group that cannot even see its schema is told so.
    PgResult readCatalog(const QByteArray& sql, const QVariantList& params) const;
    [[noreturn]] void catalogRefused(const EngineError& error) const;
    // The catalog as the connection keeps it (PgConnection::catalog), read when it keeps none, or
    // `afresh`.
    std::shared_ptr<ServerCatalog> catalog(bool afresh = false) const;

    QString m_folder;
    QString m_conninfo;
    QString m_schema;
    mutable std::shared_ptr<PgConnection> m_connection;
    mutable std::shared_ptr<ServerCatalog> m_catalogRead;
};

} // namespace tarnbeck
