/*
 * Opens the tables of a server office as TableFiles that run the engine's SQL on the office's
 * shared PgConnection. open reuses a file already open under the same key, refuses a folder that
 * also holds a local table file, and builds the file from the catalog's row. The constructor takes
 * the shared lock on the table's oid that isOpenAnywhere looks for, and the destructor lets it go.
 * Statements are translated for PostgreSQL with the record-number field renamed to rowid. Changes
 * take the table's SHARE ROW EXCLUSIVE lock, either alone in one round trip or inside the
 * connection's transaction.
 */
#include "engine/server/ServerTableFile.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/SqlText.h"
#include "engine/server/PgConnection.h"
#include "engine/server/PgSql.h"
#include "engine/server/ServerCatalog.h"

#include <QDir>
#include <QFileInfo>

namespace tarnbeck {

namespace {

// The rows of a server's answer, all of it already here.
class ResultRows final : public TableRows
{
public:
    explicit ResultRows(const PgResult& result) : m_result(result) {}

    // m_row starts at -1, so the first next() moves to row 0; with no rows it returns false at
    // once.
    bool next() override { return ++m_row < m_result.rows(); }
    QVariant value(int column) override { return m_result.value(m_row, column); }
    StoredValue stored(int column) override
    {
        StoredValue stored;
        // A NULL comes back as a StoredValue left as it is default-made.
        if (m_result.isNull(m_row, column)) {
            return stored;
        }
        // Whole-number columns are parsed from the text the server sent; any other type keeps its
        // bytes as text.
        if (m_result.isWholeNumber(column)) {
            stored.kind = StoredValue::Kind::Integer;
            stored.integer = m_result.bytes(m_row, column).toLongLong();
        } else {
            stored.kind = StoredValue::Kind::Text;
            stored.bytes = m_result.bytes(m_row, column);
        }
        return stored;
    }

private:
    // Only a reference: the PgResult must outlive these rows, which is why callers hold it in a
    // local while work runs.
    const PgResult& m_result;
    int m_row = -1;
};

QString keyOf(const ServerOffice& office, const QString& fileName)
{
    // Absolute folder and lower-cased name, so "InOut.dat" and "inout.DAT" in one folder share one
    // open file, e.g. "server:/data/office:inout.dat".
    return QStringLiteral("server:%1:%2").arg(QFileInfo(office.folder()).absoluteFilePath(), fileName.toLower());
}

} // namespace

std::shared_ptr<TableFile> ServerTableFile::open(const ServerOffice& office, const QString& fileName)
{
    const QString key = keyOf(office, fileName);
    if (std::shared_ptr<TableFile> file = openAlready(key)) {
        return file;
    }
    // A folder holding both a real table file and the server file is ambiguous, so it is refused
    // before the server is asked.
    if (const QString file = FileNames::resolve(office.folder(), fileName); QFileInfo(file).isFile()) {
        throw EngineError(
            QStringLiteral("The folder \"%1\" holds both the table file \"%2\" and the file \"%3\" that "
                           "names a database server, so it is not clear which office is meant. Move one "
                           "of them away.")
                .arg(office.folder(), QFileInfo(file).fileName(), QString::fromLatin1(ServerOffice::FileName)),
            EngineError::Kind::NotATable);
    }
    const std::optional<ServerOffice::CatalogTable> table = office.table(fileName);
    if (!table) {
        throw EngineError(QStringLiteral("The table \"%1\" does not exist in the database of the office \"%2\".")
                              .arg(fileName, office.folder()),
                          EngineError::Kind::MissingFile);
    }
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<TableFile> file(new ServerTableFile(office, *table));
    remember(key, file);
    return file;
}

bool ServerTableFile::isOpenAnywhere(const ServerOffice& office, const QString& fileName)
{
    const std::optional<ServerOffice::CatalogTable> table = office.table(fileName);
    if (!table) {
        return false;
    }
    // Only the marks of sessions whose role may read the table count: a role from outside the
    // office cannot make a table look open.
    const PgResult held = office.connection().run(
        "SELECT 1 FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND "
        "l.granted AND l.mode = 'ShareLock' AND l.objsubid = 1 AND l.database = (SELECT oid FROM pg_database WHERE "
        "datname = current_database()) AND l.classid = $1::bigint::oid AND l.objid = $2::bigint::oid AND "
        "has_table_privilege(a.usesysid, $2::bigint::oid, 'SELECT') LIMIT 1",
        {PgKeys::Table, qint64(table->oid)}, fileName);
    // LIMIT 1 makes this zero or one row; the session of this program counts too.
    return held.rows() > 0;
}

ServerTableFile::ServerTableFile(const ServerOffice& office, const ServerOffice::CatalogTable& table)
    : TableFile(QDir(office.folder()).filePath(table.fileName), table.fileName),
      m_connection(PgConnection::to(office.conninfo(), office.schema())), m_id(table.id), m_oid(table.oid)
{
    // The schema is set first: the read-only message below and every later statement read it.
    setSchema(std::make_shared<const TableSchema>(table.tableName, table.fileName, table.fields));
    m_connection->holdShared(m_oid);
    // Keeps the catalog this table was built from on the connection, so later lookups agree with
    // what opened it.
    office.keepCatalogRead();
    if (!table.mayChangeRows) {
        becomeReadOnly(ReadOnlyCause::ClosedToThisPerson,
                       QStringLiteral("You may read but not change the table \"%1\" on the database server (user "
                                      "\"%2\").")
                           .arg(fileName(), m_connection->user()));
    }
}

ServerTableFile::~ServerTableFile()
{
    // A transaction still open when the file closes is rolled back before the lock is let go, so
    // none of it is kept.
    if (storedBegun()) {
        rollbackStored();
    }
    m_connection->releaseShared(m_oid);
}

namespace {

const QByteArray stampStatement = "SELECT stamp FROM tarnbeck_tables WHERE id = $1";

} // namespace

quint64 ServerTableFile::stampOf(const PgResult& stamp) const
{
    // A missing catalog row counts as stamp 0. Changes counted in the catalog fill the upper 32
    // bits and this program's commits the lower ones: stamp 5 with 2 commits here gives (5 << 32)
    // ^ 2 = 21474836482.
    const qint64 changes = stamp.rows() > 0 ? stamp.value(0, 0).toLongLong() : 0;
    return (quint64(changes) << 32) ^ commitsHere();
}

quint64 ServerTableFile::changeStamp()
{
    return stampOf(m_connection->run(stampStatement, {m_id}, fileName()));
}

QByteArray ServerTableFile::translated(const QString& sql) const
{
    // The record-number field is the row's own number: named so, the server follows its key.
    const int autoInc = schema()->autoIncField();
    // A table with no record-number field is translated as it stands.
    if (autoInc < 0) {
        return PgSql::translate(sql);
    }
    QString plain = sql;
    // Only the field's name as SqlText::identifier writes it is replaced, so every reference must
    // be spelled that way.
    plain.replace(SqlText::identifier(schema()->field(autoInc).name), QLatin1String("rowid"));
    return PgSql::translate(plain);
}

template <typename Read> auto ServerTableFile::reading(const QString& sql, const Read& read) -> decltype(read())
{
    try {
        return read();
    } catch (const EngineError& error) {
        // Only a ReadOnly failure of a SELECT is reworded as the missing right; any other failure
        // is rethrown unchanged.
        if (error.kind() != EngineError::Kind::ReadOnly || !sql.trimmed().startsWith(QLatin1String("SELECT"))) {
            throw;
        }
        throw EngineError(ServerOffice::readRefused(*m_connection, schema()->tableName(),
                                                    QStringLiteral("the table %1").arg(fileName())));
    }
}

void ServerTableFile::withRows(const QString& sql, const QVariantList& params,
                               const std::function<void(TableRows&)>& work)
{
    // result stays in this frame for as long as work runs, which ResultRows' reference needs.
    const PgResult result = reading(sql, [&] { return m_connection->run(translated(sql), params, fileName()); });
    ResultRows rows(result);
    work(rows);
}

quint64 ServerTableFile::withRowsAfterStamp(const QString& sql, const QVariantList& params,
                                            const std::function<void(TableRows&)>& work)
{
    const std::vector<PgResult> results = reading(sql, [&] {
        // Both statements go in one round trip, and the results come back in their order:
        // results[0] is the stamp and results[1] the rows.
        return m_connection->runTogether({{stampStatement, {m_id}}, {translated(sql), params}}, fileName());
    });
    ResultRows rows(results[1]);
    work(rows);
    return stampOf(results[0]);
}

int ServerTableFile::execute(const QString& sql, const QVariantList& params)
{
    return m_connection->run(translated(sql), params, fileName()).changed();
}

QString ServerTableFile::integrityCheck()
{
    // The server keeps its own storage whole; reaching the table is the check.
    m_connection->run(
        PgSql::translate(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(SqlText::identifier(schema()->tableName()))),
        {}, fileName());
    return QStringLiteral("ok");
}

bool ServerTableFile::hasIndex(const QString& name)
{
    // The kept catalog answers without a round trip. Otherwise pg_class is asked, limited to
    // indexes visible on the search path that the connection pins to the office's schema.
    if (const std::shared_ptr<ServerCatalog> catalog = m_connection->catalog();
        catalog && catalog->hasInsideIndex(name)) {
        return true;
    }
    const PgResult found = m_connection->run(
        "SELECT 1 FROM pg_class WHERE relname = $1 AND relkind = 'i' AND pg_table_is_visible(oid)", {name}, fileName());
    return found.rows() > 0;
}

void ServerTableFile::createIndex(const QString& name, const FieldDef& field)
{
    execute(ServerOffice::indexStatement(name, schema()->tableName(), field));
}

void ServerTableFile::dropIndex(const QString& name)
{
    // The catalog forgets the index before it is dropped, so it never reports one the server no
    // longer has.
    if (const std::shared_ptr<ServerCatalog> catalog = m_connection->catalog()) {
        catalog->forgetInsideIndex(name);
    }
    execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(SqlText::identifier(name)));
}

bool ServerTableFile::writesTogetherWith(const TableFile& other) const
{
    const auto* server = dynamic_cast<const ServerTableFile*>(&other);
    // Only files on the very same PgConnection object share one session, and so one transaction.
    return server != nullptr && server->m_connection == m_connection;
}

QByteArray ServerTableFile::lockStatement() const
{
    // Changes to one table follow each other as on a table file. The lock needs the right to
    // change the table, so a role from outside the office cannot hold it against the office.
    return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE")
        .arg(SqlText::identifier(schema()->tableName()))
        .toUtf8();
}

void ServerTableFile::beginStored()
{
    // The transaction opens with the table's lock, so changes to one table follow each other.
    m_connection->begin(fileName(), lockStatement());
}

int ServerTableFile::changeAlone(const QString& sql, const QVariantList& params,
                                 const std::function<void(TableRows&)>& work)
{
    if (m_connection->inTransaction()) {
        // With a transaction under way, the base class runs the statement within it, with no BEGIN
        // or COMMIT of its own.
        return TableFile::changeAlone(sql, params, work); // joins the change under way
    }
    const PgResult result = m_connection->runAsChange(lockStatement(), translated(sql), params, fileName());
    // The commit is counted here before work sees the returned rows.
    committedHere();
    if (work) {
        ResultRows rows(result);
        work(rows);
    }
    return result.changed();
}

void ServerTableFile::commitStored()
{
    m_connection->commit(fileName());
}

void ServerTableFile::rollbackStored() noexcept
{
    // noexcept because the destructor calls it.
    m_connection->rollback();
}

} // namespace tarnbeck
