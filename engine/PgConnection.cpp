/*
 * Runs SQL on a PostgreSQL server through libpq and turns server failures into EngineError kinds.
 * PgConnection::to hands out one shared connection per connection string and schema; statements
 * with parameters are prepared once and their names cached by SQL text, while scripts go through
 * PQexec. begin, commit and rollback nest by a depth counter, so only the outermost pair sends
 * BEGIN and COMMIT, and a failure at any depth makes the outermost commit roll back. A lost idle
 * connection is reopened on the next call, taking again the shared advisory locks recorded by
 * holdShared.
 */
#include "engine/PgConnection.h"

#include "engine/EngineError.h"
#include "engine/SqlText.h"
#include "engine/StoredValue.h"

#include <libpq-fe.h>
#include <vector>

namespace tarnbeck {

namespace {

// Column types that PgResult::value turns into numbers; columns of any other type are read as
// text.
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid int8Oid = 20;
constexpr Oid oidOid = 26;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid numericOid = 1700;
// Once the prepared-statement cache holds this many and no transaction is open, all are dropped on
// the server and the cache starts over.
constexpr std::size_t preparedLimit = 256;

// Every connection of this process by its connection string and schema, kept for the program's life so that
// opening a table again costs no new connection; the program runs on one thread.
std::map<std::pair<QString, QString>, std::shared_ptr<PgConnection>>& connections()
{
    static std::map<std::pair<QString, QString>, std::shared_ptr<PgConnection>> all;
    return all;
}

// A null QByteArray stands for SQL NULL, which runOnce passes as a null pointer; reals use 17
// significant digits so a double reads back unchanged.
QByteArray parameterText(const QVariant& param)
{
    const StoredValue value = param.metaType() == QMetaType::fromType<StoredValue>() ? param.value<StoredValue>()
                                                                                     : StoredValue::fromVariant(param);
    switch (value.kind) {
    case StoredValue::Kind::Null:
        return {};
    case StoredValue::Kind::Integer:
        return QByteArray::number(value.integer);
    case StoredValue::Kind::Real:
        return QByteArray::number(value.real, 'g', 17);
    case StoredValue::Kind::Text:
    case StoredValue::Kind::Blob: {
        // The server's text cannot hold the NUL character: it alone is left out, never what follows it.
        QByteArray text = value.bytes;
        text.replace('\0', QByteArray());
        // An empty value must stay non-null, or runOnce would send NULL instead of an empty
        // string.
        return text.isNull() ? QByteArray("") : text;
    }
    }
    return {};
}

// A null state counts as not lost; failAt checks the session status separately.
bool connectionLost(const char* state)
{
    const QByteArray code(state == nullptr ? "" : state);
    return code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03";
}

} // namespace

void PgResult::Free::operator()(pg_result* result) const
{
    PQclear(result);
}

int PgResult::rows() const
{
    return PQntuples(get());
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(get(), row, column) == 1;
}

QByteArray PgResult::bytes(int row, int column) const
{
    return QByteArray(PQgetvalue(get(), row, column), PQgetlength(get(), row, column));
}

bool PgResult::isWholeNumber(int column) const
{
    const Oid type = PQftype(get(), column);
    return type == int2Oid || type == int4Oid || type == int8Oid || type == oidOid;
}

// Null cells give an invalid QVariant, whole-number columns a qlonglong, float and numeric columns
// a double, and any other column a QString decoded as UTF-8.
QVariant PgResult::value(int row, int column) const
{
    if (isNull(row, column)) {
        return {};
    }
    const char* text = PQgetvalue(get(), row, column);
    if (isWholeNumber(column)) {
        return QVariant(qlonglong(QByteArray(text).toLongLong()));
    }
    const Oid type = PQftype(get(), column);
    if (type == float4Oid || type == float8Oid || type == numericOid) {
        return QByteArray(text).toDouble();
    }
    return QString::fromUtf8(text, PQgetlength(get(), row, column));
}

int PgResult::changed() const
{
    // For commands that report no count PQcmdTuples gives an empty string, which reads as 0.
    return QByteArray(PQcmdTuples(get())).toInt();
}

// The same pair always gets the same session, so all tables of an office share its advisory locks;
// a new connection connects at once and, when that throws, nothing is cached.
std::shared_ptr<PgConnection> PgConnection::to(const QString& conninfo, const QString& schema)
{
    auto& all = connections();
    const std::pair<QString, QString> key{conninfo, schema};
    if (auto found = all.find(key); found != all.end()) {
        return found->second;
    }
    auto connection = std::make_shared<PgConnection>(conninfo, schema);
    all[key] = connection;
    return connection;
}

PgConnection::PgConnection(QString conninfo, QString schema)
    : m_conninfo(std::move(conninfo)), m_schema(std::move(schema))
{
    connect();
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

void PgConnection::connect()
{
    PQfinish(m_conn);
    // Prepared statements belong to the server session, so a new session starts with none.
    m_prepared.clear();
    m_conn = PQconnectdb(m_conninfo.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString detail = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw EngineError(QStringLiteral("The database server cannot be reached: %1").arg(detail),
                          EngineError::Kind::ServerUnreachable);
    }
    // Waits for another program's change as long as a table file would, then reports it busy. The
    // search path is the office's schema alone, whatever the connection string's options set.
    const QByteArray settingsSql = "SET lock_timeout = '15s'; SET client_encoding = 'UTF8'; SET search_path = " +
                                   SqlText::identifier(m_schema).toUtf8();
    PgResult settings(PQexec(m_conn, settingsSql.constData()));
    if (PQresultStatus(settings.get()) != PGRES_COMMAND_OK) {
        fail(settings.get(), QStringLiteral("the office"));
    }
    // Session advisory locks end with the old session, so each key recorded by holdShared is taken
    // again on the new one.
    for (const quint32 table : m_sharedKeys) {
        const QByteArray sql =
            "SELECT pg_try_advisory_lock_shared(" + QByteArray::number(PgKeys::openKey(table)) + "::bigint)";
        PgResult locked(PQexec(m_conn, sql.constData()));
        if (PQresultStatus(locked.get()) != PGRES_TUPLES_OK) {
            fail(locked.get(), QStringLiteral("the office"));
        }
    }
}

void PgConnection::ensureConnected(const QString& what)
{
    if (m_conn != nullptr && PQstatus(m_conn) == CONNECTION_OK) {
        return;
    }
    // Inside a transaction a new session would lack the statements already run, so the change is
    // reported lost instead of reconnecting.
    if (m_depth > 0) {
        throw EngineError(
            QStringLiteral("The connection to the database server was lost during a change to %1: nothing of it was "
                           "saved.")
                .arg(what),
            EngineError::Kind::ServerUnreachable);
    }
    connect();
}

void PgConnection::fail(pg_result* result, const QString& what)
{
    // Whatever failAt throws gets the table name the server reported, if any, before it reaches
    // the caller.
    try {
        failAt(result, what);
    } catch (EngineError& failure) {
        const char* table = result == nullptr ? nullptr : PQresultErrorField(result, PG_DIAG_TABLE_NAME);
        failure.setServerTable(QString::fromUtf8(table));
        throw;
    }
}

void PgConnection::failAt(pg_result* result, const QString& what)
{
    const char* state = result == nullptr ? nullptr : PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const QByteArray code(state == nullptr ? "" : state);
    const char* primary = result == nullptr ? nullptr : PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const QString detail =
        QString::fromUtf8(primary != nullptr ? primary : (m_conn != nullptr ? PQerrorMessage(m_conn) : "")).trimmed();
    if (m_depth > 0) {
        m_failedInside = true; // the server has ended the transaction's use: it can only roll back
    }
    // Checked before the state codes: a lost session has lost its transaction, so depth and the
    // failure flag reset and the handle closes, letting ensureConnected reconnect on a later call.
    if (m_conn == nullptr || PQstatus(m_conn) != CONNECTION_OK || connectionLost(state)) {
        m_depth = 0;
        m_failedInside = false;
        if (m_conn != nullptr) {
            PQfinish(m_conn);
            m_conn = nullptr;
        }
        throw EngineError(
            QStringLiteral("The connection to the database server was lost while working on %1: %2").arg(what, detail),
            EngineError::Kind::ServerUnreachable);
    }
    // Any state code not matched below gives a plain EngineError carrying the server's message.
    if (code == "23505") {
        throw EngineError(QStringLiteral("Key violation in the table \"%1\": %2").arg(what, detail),
                          EngineError::Kind::DuplicateKey);
    }
    if (code.startsWith("23") || code == "P0001") {
        throw EngineError(detail, EngineError::Kind::Refused);
    }
    if (code == "40P01" || code == "55P03" || code == "40001") {
        throw EngineError(QStringLiteral("The table \"%1\" is in use by another program; please try again.").arg(what),
                          EngineError::Kind::Busy);
    }
    if (code == "53100") {
        throw EngineError(QStringLiteral("The disk that holds the table \"%1\" is full.").arg(what),
                          EngineError::Kind::DiskFull);
    }
    if (code == "42501" || code == "25006") {
        throw EngineError(QStringLiteral("The table \"%1\" cannot be written: %2").arg(what, detail),
                          EngineError::Kind::ReadOnly);
    }
    throw EngineError(QStringLiteral("Error in the table \"%1\": %2").arg(what, detail));
}

// Retries once only when no transaction was open and the failure closed the handle. Example: a
// session the server dropped while idle fails the first try, failAt sets m_conn to null, and the
// second try reconnects; a failure on an open session is thrown as is.
PgResult PgConnection::againIfFoundLost(const std::function<PgResult()>& attempt)
{
    const bool idleConnection = m_conn != nullptr && m_depth == 0;
    try {
        return attempt();
    } catch (const EngineError&) {
        if (!idleConnection || m_conn != nullptr) {
            throw; // not a lost connection, or one lost inside a change: the caller is told
        }
        return attempt();
    }
}

PgResult PgConnection::run(const QByteArray& sql, const QVariantList& params, const QString& what)
{
    return againIfFoundLost([&] { return runOnce(sql, params, what); });
}

PgResult PgConnection::runScript(const QByteArray& sql, const QString& what)
{
    return againIfFoundLost([&] { return runScriptOnce(sql, what); });
}

PgResult PgConnection::runOnce(const QByteArray& sql, const QVariantList& params, const QString& what)
{
    ensureConnected(what);
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) {
        // Inside a transaction nothing is dropped, so the cache can grow past the limit until the
        // transaction ends.
        if (m_prepared.size() >= preparedLimit && m_depth == 0) {
            PgResult dropped(PQexec(m_conn, "DEALLOCATE ALL"));
            m_prepared.clear();
        }
        // Numbering follows the cache size, so after DEALLOCATE ALL it restarts at 1; the third
        // statement prepared is named "tarnbeck_3_" plus the SQL's hash in hex.
        const QByteArray name = "tarnbeck_" + QByteArray::number(qulonglong(m_prepared.size() + 1)) + "_" +
                                QByteArray::number(qHash(sql), 16);
        ++m_roundTrips;
        PgResult prepared(PQprepare(m_conn, name.constData(), sql.constData(), 0, nullptr));
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
            fail(prepared.get(), what);
        }
        found = m_prepared.emplace(sql, name).first;
    }
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    texts.reserve(std::size_t(params.size()));
    values.reserve(std::size_t(params.size()));
    for (const QVariant& param : params) {
        texts.push_back(parameterText(param));
        // With space reserved, texts never reallocates, so each pointer in values stays valid
        // until PQexecPrepared returns.
        values.push_back(texts.back().isNull() ? nullptr : texts.back().constData());
    }
    ++m_roundTrips;
    PgResult result(
        PQexecPrepared(m_conn, found->second.constData(), int(values.size()), values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(result.get(), what);
    }
    return result;
}

PgResult PgConnection::runScriptOnce(const QByteArray& sql, const QString& what)
{
    ensureConnected(what);
    ++m_roundTrips;
    PgResult result(PQexec(m_conn, sql.constData()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(result.get(), what);
    }
    return result;
}

void PgConnection::begin(const QString& what, const QByteArray& firstStatement)
{
    // An inner begin only deepens the count; if its statement fails, rollback at the inner depth
    // marks the transaction failed and the error goes on.
    if (m_depth > 0) {
        ++m_depth;
        if (!firstStatement.isEmpty()) {
            try {
                runScript(firstStatement, what);
            } catch (...) {
                rollback();
                throw;
            }
        }
        return;
    }
    try {
        // The outermost begin sends BEGIN and its first statement as one script, saving a round
        // trip.
        runScript(firstStatement.isEmpty() ? QByteArray("BEGIN") : "BEGIN; " + firstStatement, what);
    } catch (...) {
        if (m_conn != nullptr) {
            PgResult undone(PQexec(m_conn, "ROLLBACK")); // the BEGIN may have been taken
        }
        throw;
    }
    // Depth rises only after BEGIN succeeded, so a failed begin needs no matching commit or
    // rollback.
    m_failedInside = false;
    ++m_depth;
}

void PgConnection::commit(const QString& what)
{
    // Depth is zero here after failAt reset it for a connection lost inside the change.
    if (m_depth == 0) {
        throw EngineError(
            QStringLiteral("The connection to the database server was lost during a change to %1: nothing of it was "
                           "saved.")
                .arg(what));
    }
    if (--m_depth > 0) {
        return;
    }
    if (m_failedInside) {
        m_failedInside = false;
        PgResult undone(PQexec(m_conn, "ROLLBACK"));
        throw EngineError(QStringLiteral("The change to %1 was undone because part of it failed.").arg(what));
    }
    ++m_roundTrips;
    PgResult result(PQexec(m_conn, "COMMIT"));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        fail(result.get(), what);
    }
    // A transaction the server had already ended answers COMMIT with ROLLBACK.
    if (QByteArray(PQcmdStatus(result.get())) == "ROLLBACK") {
        throw EngineError(QStringLiteral("The change to %1 was undone because part of it failed.").arg(what));
    }
}

void PgConnection::rollback() noexcept
{
    if (m_depth == 0) {
        return;
    }
    // An inner rollback only marks the transaction failed, leaving the outermost commit to undo
    // it.
    if (--m_depth > 0) {
        m_failedInside = true;
        return;
    }
    m_failedInside = false;
    if (m_conn != nullptr) {
        PgResult undone(PQexec(m_conn, "ROLLBACK"));
    }
}

bool PgConnection::holdShared(quint32 table, const QString& what)
{
    // Takes a shared session advisory lock without waiting; the server answers the boolean as the
    // text "t" when it was taken. The key is recorded so connect takes it again after a reconnect.
    const PgResult taken = run("SELECT pg_try_advisory_lock_shared($1::bigint)", {PgKeys::openKey(table)}, what);
    if (taken.bytes(0, 0) != "t") {
        return false;
    }
    m_sharedKeys.insert(table);
    return true;
}

void PgConnection::releaseShared(quint32 table) noexcept
{
    const auto held = m_sharedKeys.find(table);
    if (held == m_sharedKeys.end()) {
        return;
    }
    // The key is forgotten first so no reconnect takes it again; the unlock goes only to a live
    // session, since a closed one holds no advisory locks.
    m_sharedKeys.erase(held);
    if (m_conn != nullptr && PQstatus(m_conn) == CONNECTION_OK) {
        const QByteArray sql =
            "SELECT pg_advisory_unlock_shared(" + QByteArray::number(PgKeys::openKey(table)) + "::bigint)";
        PgResult released(PQexec(m_conn, sql.constData()));
    }
}

QString PgConnection::user() const
{
    // Empty while no session is open, as after a lost connection.
    return m_conn == nullptr ? QString() : QString::fromUtf8(PQuser(m_conn));
}

} // namespace tarnbeck
