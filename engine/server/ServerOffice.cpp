/*
 * Connects an office folder to a PostgreSQL database. The folder's server file holds the
 * connection string and an optional schema, and the connection is made on first use. Lookups go
 * through a ServerCatalog kept on the connection, which is read again when a name is missing.
 * Statements that add tables or indexes drop that kept catalog, so the next lookup reads it
 * afresh. createCatalog lays down the catalog tables and trigger functions once per schema.
 * createTable then builds each table with its indexes and triggers and records it in
 * tarnbeck_tables, within one transaction. Failures in reading the catalog become advice naming
 * the missing right.
 */
#include "engine/server/ServerOffice.h"

#include "engine/EngineError.h"
#include "engine/FolderFiles.h"
#include "engine/IndexFile.h"
#include "engine/SqlText.h"
#include "engine/server/PgConnectFailure.h"
#include "engine/server/PgConnection.h"
#include "engine/server/PgSql.h"
#include "engine/server/ServerCatalog.h"
#include "engine/server/ServerFileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <libpq-fe.h>

namespace tarnbeck {

namespace {

// Names the catalog in messages, and is the "what" passed with each catalog statement.
const QString catalogWhat = QStringLiteral("the office's catalog");

// Whether this connection's user may add, change or delete rows of a catalog row's table (which
// rows, the table's own row rules decide; the fields of an added row may be granted one by one).
const QByteArray mayChangeRows =
    "(has_any_column_privilege(format('%I', table_name), 'INSERT') OR has_table_privilege(format('%I', table_name), "
    "'UPDATE') OR has_table_privilege(format('%I', table_name), 'DELETE'))";

QString serverFilePath(const QString& folder)
{
    // The server file always sits directly in the folder under ServerOffice::FileName.
    return QDir(folder).filePath(QString::fromLatin1(ServerOffice::FileName));
}

// The column a field becomes: text of every kind compared by its bytes, as in a table file.
QString columnOf(const FieldDef& field)
{
    // Integer and AutoInc become bigint, and every other type falls through to text with the "C"
    // collation, which compares byte by byte. An AutoInc column is generated from rowid, so it
    // always equals the row number and cannot be written; insertKept leaves it out for that
    // reason.
    switch (field.type) {
    case FieldType::Integer:
        return QStringLiteral("bigint");
    case FieldType::AutoInc:
        return QStringLiteral("bigint GENERATED ALWAYS AS (rowid) STORED");
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        break;
    }
    return QStringLiteral("text COLLATE \"C\"");
}

QString fieldLines(const TableDefinition& definition)
{
    QStringList lines;
    for (const FieldDef& field : definition.fields) {
        // Writes the text that ServerCatalog's constructor parses: name, declaration and "1" or
        // "0", tab-separated, one field per line. An AutoInc field is flagged "1" and is read back
        // as the primary key.
        lines << field.name + QLatin1Char('\t') + declarationOf(field) + QLatin1Char('\t') +
                     (field.type == FieldType::AutoInc ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return lines.join(QLatin1Char('\n'));
}

QString literal(const QString& text)
{
    QString quoted = text;
    // Doubling each single quote makes a valid SQL string literal: it's becomes 'it''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// createCatalog replaces @SCHEMA@. The unique indexes on lower(file_name) keep file names unique
// whatever their case, matching the case-insensitive lookups. tarnbeck_changed runs as its owner,
// so a user who may change a table but not the catalog still bumps its stamp; PUBLIC may not call
// it directly. tarnbeck_row_limit counts the rows before each insert and raises TG_ARGV[1] as a
// check_violation once the count reaches TG_ARGV[0]. For example, with a limit of 3 and 3 rows
// present, the insert is refused.
const char* catalogSql = R"(
CREATE TABLE tarnbeck_tables (
    id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    file_name text NOT NULL,
    table_name text NOT NULL,
    fields text NOT NULL,
    stamp bigint NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX tarnbeck_tables_file_name ON tarnbeck_tables (lower(file_name));
CREATE TABLE tarnbeck_indexes (
    file_name text NOT NULL,
    table_file text NOT NULL,
    field text NOT NULL
);
CREATE UNIQUE INDEX tarnbeck_indexes_file_name ON tarnbeck_indexes (lower(file_name));
CREATE FUNCTION tarnbeck_changed() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, @SCHEMA@, pg_temp AS $$
BEGIN
    UPDATE @SCHEMA@.tarnbeck_tables SET stamp = stamp + 1 WHERE table_name = TG_TABLE_NAME;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION tarnbeck_changed() FROM PUBLIC;
CREATE FUNCTION tarnbeck_row_limit() RETURNS trigger LANGUAGE plpgsql
SET search_path = pg_catalog, @SCHEMA@, pg_temp AS $$
DECLARE
    present bigint;
BEGIN
    EXECUTE format('SELECT count(*) FROM %I.%I', TG_TABLE_SCHEMA, TG_TABLE_NAME) INTO present;
    IF present >= TG_ARGV[0]::bigint THEN
        RAISE EXCEPTION USING ERRCODE = 'check_violation', MESSAGE = TG_ARGV[1];
    END IF;
    RETURN NEW;
END
$$;
)";

} // namespace

ServerOffice::ServerOffice(QString folder, QString conninfo, QString schema)
    : m_folder(std::move(folder)), m_conninfo(std::move(conninfo)),
      m_schema(schema.isEmpty() ? QString::fromLatin1(DefaultSchema) : std::move(schema))
{}

bool ServerOffice::isNamedIn(const QString& folder)
{
    const QFileInfo file(serverFilePath(folder));
    // exists() follows links and is false for a dangling one, so isSymLink() counts a broken link
    // as present. of() then reads it, and ServerFileText refuses the link with its own message.
    return file.exists() || file.isSymLink();
}

void ServerOffice::refusePassword(const QString& conninfo)
{
    char* error = nullptr;
    // PQconninfoParse returns null on a malformed string and may set an error message that must be
    // released with PQfreemem.
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (options == nullptr) {
        const QString detail = error != nullptr ? QString::fromUtf8(error).trimmed() : QString();
        PQfreemem(error);
        // The string itself is not repeated: whatever it holds stays out of boxes and logs.
        throw EngineError(QStringLiteral("The connection string cannot be read: %1").arg(detail));
    }
    bool password = false;
    // The options array ends at the entry whose keyword is null.
    for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        const bool secret = qstrcmp(option->keyword, "password") == 0 || qstrcmp(option->keyword, "sslpassword") == 0;
        // Only a non-empty value counts, so an empty password= passes.
        if (secret && option->val != nullptr && option->val[0] != '\0') {
            password = true;
        }
    }
    // The parsed options, including any password, are freed before the throw.
    PQconninfoFree(options);
    if (password) {
        throw EngineError(QStringLiteral("The connection string names a password, which would be kept in the clear "
                                         "in the office folder. Leave it out: each person's password belongs in their "
                                         "own ~/.pgpass file."));
    }
}

std::optional<ServerOffice> ServerOffice::of(const QString& folder)
{
    const QString path = serverFilePath(folder);
    // A folder without a server file is no server office: this gives nullopt rather than an error.
    if (!isNamedIn(folder)) {
        return std::nullopt;
    }
    QString conninfo;
    QString schema;
    const QStringList lines =
        QString::fromUtf8(ServerFileText::read(path, MaxFileBytes)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& each : lines) {
        const QString line = each.trimmed();
        // Lines are trimmed first. A line starting with "schema=" sets the schema, and the last
        // such line wins. The first other line becomes the connection string, and any later ones
        // are ignored. For example, "host=db dbname=office\nschema=books" gives the string
        // "host=db dbname=office" and the schema "books".
        if (line.startsWith(QLatin1String("schema="))) {
            schema = line.mid(7).trimmed();
        } else if (conninfo.isEmpty()) {
            conninfo = line;
        }
    }
    if (conninfo.isEmpty()) {
        throw EngineError(QStringLiteral("The file \"%1\" names no database server.").arg(path));
    }
    // The check runs on every read, so a password written into the file by hand is refused too.
    refusePassword(conninfo);
    return ServerOffice(folder, conninfo, schema);
}

void ServerOffice::writeServerFile(const QString& folder, const QString& conninfo, const QString& schema)
{
    refusePassword(conninfo);
    // Writes the format that of() reads. The schema line is added only when it differs from the
    // default, which an absent line also gives.
    QByteArray text = conninfo.toUtf8() + '\n';
    if (!schema.isEmpty() && schema != QLatin1String(DefaultSchema)) {
        text += "schema=" + schema.toUtf8() + '\n';
    }
    const QString path = serverFilePath(folder);
    FolderFiles::replace(path, text);
    // Whoever may write it can send every program of the office to another server: its owner alone.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ReadOther)) {
        throw EngineError(QStringLiteral("The file \"%1\" cannot be kept to its owner's writing.").arg(path));
    }
}

ServerOffice ServerOffice::beforeItsFile(const QString& folder, const QString& conninfo, const QString& schema)
{
    // Makes an office without reading or writing the server file, after the same password check.
    refusePassword(conninfo);
    return ServerOffice(folder, conninfo, schema);
}

PgConnection& ServerOffice::connection() const
{
    // The connection is made on first call and kept for the office's lifetime. Const methods use
    // it, so the member is changed from const code.
    if (!m_connection) {
        m_connection = PgConnection::to(m_conninfo, m_schema, serverFilePath(m_folder));
    }
    return *m_connection;
}

PgResult ServerOffice::readCatalog(const QByteArray& sql, const QVariantList& params) const
{
    // catalogRefused ends in a throw on every path, so nothing leaves the catch without an error.
    try {
        return connection().run(sql, params, catalogWhat);
    } catch (const EngineError& error) {
        catalogRefused(error);
    }
}

std::shared_ptr<ServerCatalog> ServerOffice::catalog(bool afresh) const
{
    PgConnection& server = connection();
    // A catalog kept on the connection is reused unless afresh is set. m_catalogRead records the
    // catalog this office last used either way.
    if (std::shared_ptr<ServerCatalog> kept = server.catalog(); kept && !afresh) {
        m_catalogRead = kept;
        return kept;
    }
    std::vector<PgResult> read;
    try {
        // The three statements run together, and their answers come back in the order the
        // ServerCatalog constructor takes them.
        read = server.runTogether({{ServerCatalog::tablesStatement(), {}},
                                   {ServerCatalog::indexesStatement(), {}},
                                   {ServerCatalog::insideIndexesStatement(), {}}},
                                  catalogWhat);
    } catch (const EngineError& error) {
        catalogRefused(error);
    }
    m_catalogRead = std::make_shared<ServerCatalog>(read[0], read[1], read[2]);
    // Keeping the catalog on the connection lets later calls reuse it, and lets table() and
    // index() tell whether it was read before.
    server.keepCatalog(m_catalogRead);
    return m_catalogRead;
}

void ServerOffice::keepCatalogRead() const
{
    // Does nothing until this office has read or reused a catalog.
    if (m_catalogRead) {
        connection().keepCatalog(m_catalogRead);
    }
}

void ServerOffice::catalogRefused(const EngineError& error) const
{
    PgConnection& server = connection();
    // An error of kind ReadOnly becomes readRefused's advice on the SELECT right to
    // tarnbeck_tables.
    if (error.kind() == EngineError::Kind::ReadOnly) {
        throw EngineError(readRefused(server, QStringLiteral("tarnbeck_tables"), catalogWhat),
                          EngineError::Kind::ServerRefused);
    }
    // An unreachable or busy server is passed on unchanged, with no further question asked of it.
    if (error.kind() == EngineError::Kind::ServerUnreachable || error.kind() == EngineError::Kind::Busy) {
        throw error;
    }
    // A role outside the office's group may not read the catalog, or not even see its schema.
    bool outsider = false;
    try {
        // The coalesces turn a missing schema or table into true. Only an explicit "no" on the
        // schema's USAGE or the catalog's SELECT marks an outsider.
        const PgResult usable =
            server.run("SELECT coalesce((SELECT has_schema_privilege(oid, 'USAGE') FROM pg_namespace WHERE "
                       "nspname = $1), true) AND coalesce(has_table_privilege(to_regclass('tarnbeck_tables'), "
                       "'SELECT'), true)",
                       {m_schema}, catalogWhat);
        // A missing row or any answer but "f" leaves outsider false, so the original error is
        // thrown below.
        outsider = usable.rows() > 0 && usable.bytes(0, 0) == "f";
    } catch (const EngineError&) {
        // inside a change that already failed nothing more can be asked: the first reason stands
    }
    if (outsider) {
        throw PgConnectFailure::notInGroup(server.user(), serverFilePath(m_folder), QString());
    }
    throw error;
}

void ServerOffice::checkReachable() const
{
    // The cheapest catalog read: any failure arrives worded by catalogRefused.
    readCatalog("SELECT count(*) FROM tarnbeck_tables", {});
}

std::optional<ServerOffice::CatalogTable> ServerOffice::table(const QString& fileName) const
{
    // This is tested before catalog() may read the catalog for the first time. A miss in a catalog
    // read just now is therefore final, and is not read a second time.
    const bool readBefore = connection().catalog() != nullptr;
    std::optional<CatalogTable> found = catalog()->table(fileName);
    if (!found && readBefore) {
        found = catalog(true)->table(fileName); // another program may have made it since
    }
    return found;
}

std::optional<ServerOffice::CatalogIndex> ServerOffice::index(const QString& fileName) const
{
    const bool readBefore = connection().catalog() != nullptr;
    std::optional<CatalogIndex> found = catalog()->index(fileName);
    if (!found && readBefore) {
        found = catalog(true)->index(fileName);
    }
    return found;
}

bool ServerOffice::holds(const QString& name) const
{
    // Asked for every file the programs look for, some of them kept in the folder (the repair
    // markers, looked for before a program opens its tables): answered from the catalog read with
    // the connection's set-up while no table is open yet, and by the server once tables are open,
    // for a program that checks whether another took one away.
    PgConnection& server = connection();
    // The question goes to the server only when no catalog is kept or some table is open.
    if (const std::shared_ptr<const ServerCatalog> kept = server.catalog(); kept && !server.anyTableOpen()) {
        return kept->holds(name);
    }
    const PgResult found = readCatalog("SELECT 1 FROM tarnbeck_tables WHERE lower(file_name) = lower($1) "
                                       "UNION ALL SELECT 1 FROM tarnbeck_indexes WHERE lower(file_name) = lower($1)",
                                       {name});
    return found.rows() > 0;
}

void ServerOffice::recordIndex(const CatalogIndex& index) const
{
    // The insert is an upsert on the lower(file_name) index. Recording a name that differs only in
    // case updates that row's table and field, and keeps its stored file_name.
    connection().run("INSERT INTO tarnbeck_indexes (file_name, table_file, field) VALUES ($1, $2, $3) "
                     "ON CONFLICT (lower(file_name)) DO UPDATE SET table_file = EXCLUDED.table_file, "
                     "field = EXCLUDED.field",
                     {index.fileName, index.table, index.field}, catalogWhat);
    // The kept catalog is dropped, so the next lookup reads it again and sees the new index.
    connection().forgetCatalog();
}

QString ServerOffice::indexStatement(const QString& name, const QString& tableName, const FieldDef& field)
{
    // Empty values first, as the engine's order reads them; the row number breaks ties.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3 NULLS FIRST, rowid)")
        .arg(SqlText::identifier(name), SqlText::identifier(tableName), SqlText::orderExpression(field));
}

QString ServerOffice::uniqueWhileEmptyPredicate(const TableDefinition& definition)
{
    // Expects definition.uniqueWhileEmpty to hold a rule, as createTable checks before calling.
    const UniqueWhileEmpty& rule = *definition.uniqueWhileEmpty;
    // Field names are matched exactly, with case, unlike createIndex's match. An unknown name
    // throws UnknownField.
    const auto fieldNamed = [&definition](const QString& name) {
        for (const FieldDef& field : definition.fields) {
            if (field.name == name) {
                return field;
            }
        }
        throw EngineError(QStringLiteral("The table \"%1\" has no field %2.").arg(definition.fileName, name),
                          EngineError::Kind::UnknownField);
    };
    // The predicate covers the rows whose whileEmpty field is empty and whose own field is not.
    // Only those rows fall under the partial unique index.
    return QStringLiteral("%1 AND NOT %2")
        .arg(SqlText::isEmpty(fieldNamed(rule.whileEmpty)).sql, SqlText::isEmpty(fieldNamed(rule.field)).sql);
}

QString ServerOffice::uniqueWhileEmptyStatement(const QString& tableName, const TableDefinition& definition)
{
    const UniqueWhileEmpty& rule = *definition.uniqueWhileEmpty;
    // The index name comes from the lower-cased table, field and whileEmpty names. For example,
    // table Orders, field Code and whileEmpty Closed give orders_one_code_while_no_closed.
    return QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE %4")
        .arg(SqlText::identifier(QStringLiteral("%1_one_%2_while_no_%3")
                                     .arg(tableName.toLower(), rule.field.toLower(), rule.whileEmpty.toLower())),
             SqlText::identifier(tableName), SqlText::identifier(rule.field), uniqueWhileEmptyPredicate(definition));
}

void ServerOffice::createIndex(const CatalogIndex& index) const
{
    // table() reads the catalog again on a miss, so a table made by another program just now is
    // found.
    const std::optional<CatalogTable> found = table(index.table);
    if (!found) {
        throw EngineError(QStringLiteral("The index \"%1\" belongs to the table \"%2\", which the database does not "
                                         "hold.")
                              .arg(index.fileName, index.table));
    }
    // The field is matched without case, and its position is the distance from the start. When no
    // field matches, the position equals the field count.
    const qsizetype field =
        std::find_if(found->fields.cbegin(), found->fields.cend(),
                     [&](const FieldDef& each) { return each.name.compare(index.field, Qt::CaseInsensitive) == 0; }) -
        found->fields.cbegin();
    if (field >= found->fields.size()) {
        throw EngineError(QStringLiteral("The table \"%1\" has no field %2.").arg(index.table, index.field),
                          EngineError::Kind::UnknownField);
    }
    // The index is recorded only after its statement succeeded, so a failed CREATE INDEX leaves no
    // catalog row.
    connection().runScript(PgSql::translate(indexStatement(IndexFile::insideName(index.fileName), found->tableName,
                                                           found->fields.at(field))),
                           index.table);
    recordIndex(index);
}

void ServerOffice::insertKept(const QString& fileName, qint64 id, const QVariantList& values) const
{
    const std::optional<CatalogTable> found = table(fileName);
    if (!found) {
        throw EngineError(QStringLiteral("The database does not hold the table \"%1\".").arg(fileName),
                          EngineError::Kind::MissingFile);
    }
    // rowid is given explicitly, which its BY DEFAULT identity allows, so a row keeps its number.
    // The values must follow the table's non-AutoInc fields in their declared order.
    QStringList columns{QStringLiteral("rowid")};
    QStringList marks{QStringLiteral("?")};
    for (const FieldDef& field : found->fields) {
        if (field.type != FieldType::AutoInc) {
            columns << SqlText::identifier(field.name);
            marks << QStringLiteral("?");
        }
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(SqlText::identifier(found->tableName), columns.join(QLatin1String(", ")),
                                 marks.join(QLatin1String(", ")));
    // The id is put first, so it meets the first mark, which is rowid.
    connection().run(PgSql::translate(sql), QVariantList{id} + values, fileName);
}

void ServerOffice::numberFrom(const QString& fileName, qint64 highestEverUsed) const
{
    const std::optional<CatalogTable> found = table(fileName);
    // Does nothing when the table is not in the catalog or the number is not positive.
    if (!found || highestEverUsed <= 0) {
        return;
    }
    // setval marks the value as used, so the next default rowid is one higher: 120 gives 121.
    // pg_get_serial_sequence parses its first argument as a name, hence the quoted identifier.
    connection().run("SELECT setval(pg_get_serial_sequence($1, 'rowid'), $2)",
                     {SqlText::identifier(found->tableName), highestEverUsed}, fileName);
}

bool ServerOffice::hasCatalog() const
{
    // True when tarnbeck_tables resolves on the connection's search path. Failures here are not
    // passed through catalogRefused.
    const PgResult found = connection().run("SELECT to_regclass('tarnbeck_tables') IS NOT NULL", {}, catalogWhat);
    return found.bytes(0, 0) == "t";
}

void ServerOffice::createCatalog() const
{
    PgConnection& server = connection();
    // The stamp's trigger names the catalog's schema outright: a plain statement, planned once.
    const QString schema = server.run("SELECT current_schema()", {}, catalogWhat).value(0, 0).toString();
    QByteArray sql(catalogSql);
    // identifier() quotes the schema name where needed, so a mixed-case or unusual name survives
    // inside the function bodies.
    sql.replace("@SCHEMA@", SqlText::identifier(schema).toUtf8());
    // The whole script runs in one transaction. On any failure it is rolled back, leaving no
    // half-made catalog, and the original exception is rethrown.
    server.begin(catalogWhat);
    try {
        server.runScript(sql, catalogWhat);
        server.commit(catalogWhat);
        server.forgetCatalog();
    } catch (...) {
        server.rollback();
        throw;
    }
}

// Returns a message and throws nothing of its own: failures in its questions only drop the
// tailored advice.
QString ServerOffice::readRefused(PgConnection& server, const QString& tableName, const QString& what)
{
    const QString user = server.user();
    // A member of the office's group (which reads the catalog) lacks a right the group lost: the
    // group gets it back. Anyone else joins the role that holds the right with the fewest others
    // (the office's group rather than its receptionists), from the table's own list of rights,
    // which anyone may read.
    QString grant;
    try {
        // Finds the first role, in alphabetical order, that the user belongs to and that may read
        // the catalog: the office's group.
        const PgResult group = server.run(
            "SELECT r.rolname FROM pg_roles r WHERE r.rolname <> current_user AND pg_has_role(current_user, r.oid, "
            "'MEMBER') AND has_table_privilege(r.oid, 'tarnbeck_tables', 'SELECT') ORDER BY r.rolname LIMIT 1",
            {}, what);
        // Finds, among the roles other than the table's owner, the one with SELECT on the table
        // and the fewest rights entries there.
        const PgResult holders = server.run(
            "SELECT r.rolname FROM pg_class c CROSS JOIN LATERAL aclexplode(c.relacl) a JOIN pg_roles r ON r.oid = "
            "a.grantee WHERE c.oid = to_regclass(format('%I', $1::text)) AND a.grantee <> c.relowner "
            "GROUP BY r.rolname HAVING bool_or(a.privilege_type = 'SELECT') ORDER BY count(*), r.rolname LIMIT 1",
            {tableName}, what);
        // For tarnbeck_tables itself the group cannot be the answer, since reading it is what
        // defines the group. So the advice is to join a role that holds the right.
        if (group.rows() > 0 && tableName != QLatin1String("tarnbeck_tables")) {
            grant = QStringLiteral("GRANT SELECT ON %1 TO %2;")
                        .arg(SqlText::typedName(tableName), SqlText::typedName(group.value(0, 0).toString()));
        } else if (holders.rows() > 0) {
            grant = QStringLiteral("GRANT %1 TO %2;")
                        .arg(SqlText::typedName(holders.value(0, 0).toString()), SqlText::typedName(user));
        }
    } catch (const EngineError&) {
        // the advice falls back on the right itself
    }
    if (grant.isEmpty()) {
        // With no role found, or a failed question, the advice grants the right to the user
        // directly.
        grant =
            QStringLiteral("GRANT SELECT ON %1 TO %2;").arg(SqlText::typedName(tableName), SqlText::typedName(user));
    }
    return QStringLiteral("You (database user \"%1\") may not read %2: the right to read (SELECT) the table %3 is "
                          "missing. The database's owner gives it with:\n  %4")
        .arg(user, what, tableName, grant);
}

QStringList ServerOffice::problemsForCurrentUser() const
{
    QStringList problems;
    const PgResult tables = readCatalog(
        "SELECT file_name, table_name, has_table_privilege(format('%I', table_name), 'SELECT') FROM tarnbeck_tables "
        "ORDER BY id",
        {});
    for (int row = 0; row < tables.rows(); ++row) {
        // Gives one message for each catalog table this user may not read, in catalog id order.
        if (tables.bytes(row, 2) != "t") {
            problems << readRefused(connection(), tables.value(row, 1).toString(),
                                    QStringLiteral("the table %1").arg(tables.value(row, 0).toString()));
        }
    }
    return problems;
}

QStringList ServerOffice::changeableTables() const
{
    QStringList tables;
    const PgResult found = readCatalog("SELECT file_name, " + mayChangeRows + " FROM tarnbeck_tables ORDER BY id", {});
    for (int row = 0; row < found.rows(); ++row) {
        // Lists the file names of the tables this user may add to, change or delete from, in
        // catalog id order.
        if (found.bytes(row, 1) == "t") {
            tables << found.value(row, 0).toString();
        }
    }
    return tables;
}

void ServerOffice::createTable(const TableDefinition& definition) const
{
    // Refuses a file name already in the catalog, whatever its case.
    if (table(definition.fileName)) {
        throw EngineError(QStringLiteral("The table \"%1\" already exists in the database of the office \"%2\"; it was "
                                         "left as it is.")
                              .arg(definition.fileName, m_folder));
    }
    // The table name is the file name without its last suffix: "orders.dat" gives "orders", and
    // "a.b.dat" gives "a.b".
    const QString tableName = QFileInfo(definition.fileName).completeBaseName();
    const QString quotedTable = SqlText::identifier(tableName);
    // rowid is generated BY DEFAULT rather than ALWAYS, so insertKept can supply it.
    QStringList columns{QStringLiteral("rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")};
    QStringList statements;
    for (const FieldDef& field : definition.fields) {
        columns << SqlText::identifier(field.name) + QLatin1Char(' ') + columnOf(field);
        if (field.type == FieldType::AutoInc) {
            // Makes the AutoInc values unique through an index named after the table with
            // "_recno".
            statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                              .arg(SqlText::identifier(tableName.toLower() + QStringLiteral("_recno")), quotedTable,
                                   SqlText::identifier(field.name));
        }
    }
    // CREATE TABLE goes first, since the index and trigger statements that follow need the table.
    statements.prepend(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedTable, columns.join(QLatin1String(", "))));
    if (!definition.uniqueWhenNotEmpty.isEmpty()) {
        const QString field = SqlText::identifier(definition.uniqueWhenNotEmpty);
        // The unique index covers only non-empty values: null and '' may repeat.
        statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %3 IS NOT NULL AND %3 <> ''")
                          .arg(SqlText::identifier(tableName.toLower() + QStringLiteral("_unique_") +
                                                   definition.uniqueWhenNotEmpty.toLower()),
                               quotedTable, field);
    }
    if (definition.uniqueWhileEmpty) {
        statements << uniqueWhileEmptyStatement(tableName, definition);
    }
    // A maxRows of zero or less means no limit. The message is passed as a trigger argument, and
    // the trigger raises it.
    if (definition.maxRows > 0) {
        const QString message =
            QStringLiteral("The table \"%1\" holds at most %2 rows.").arg(definition.fileName).arg(definition.maxRows);
        statements << QStringLiteral("CREATE TRIGGER row_limit BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                     "tarnbeck_row_limit(%2, %3)")
                          .arg(quotedTable, literal(QString::number(definition.maxRows)), literal(message));
    }
    // A statement-level trigger bumps the table's stamp in tarnbeck_tables on every change,
    // truncation included.
    statements << QStringLiteral("CREATE TRIGGER tarnbeck_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
                                 "FOR EACH STATEMENT EXECUTE FUNCTION tarnbeck_changed()")
                      .arg(quotedTable);
    PgConnection& server = connection();
    const QString what = definition.fileName;
    // The table and its catalog row are made in one transaction, so a failure leaves neither.
    server.begin(what);
    try {
        server.runScript(statements.join(QLatin1String(";\n")).toUtf8(), what);
        server.run("INSERT INTO tarnbeck_tables (file_name, table_name, fields) VALUES ($1, $2, $3)",
                   {definition.fileName, tableName, fieldLines(definition)}, what);
        server.commit(what);
        // The kept catalog is dropped, so the next lookup finds the new table.
        server.forgetCatalog();
    } catch (...) {
        server.rollback();
        throw;
    }
}

} // namespace tarnbeck
