#include "engine/server/PgConnection.h"

#include "engine/EngineError.h"
#include "engine/SqlText.h"
#include "engine/StoredValue.h"
#include "engine/server/PgConnectFailure.h"
#include "engine/server/PgConnectParams.h"
#include "engine/server/ServerWait.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <libpq-fe.h>
#include <poll.h>
#include <utility>
#include <vector>

// Each exchange with the server (and each connection made) as one line, for measuring what a
// command costs over a slow link: QT_LOGGING_RULES="tarnbeck.server.roundtrip.debug=true".
Q_LOGGING_CATEGORY(serverRoundTrip, "tarnbeck.server.roundtrip", QtWarningMsg)

namespace tarnbeck {

namespace {

constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid int8Oid = 20;
constexpr Oid oidOid = 26;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid numericOid = 1700;
constexpr std::size_t preparedLimit = 256;
// The statement timeout of a session whose server, role or string sets none.
constexpr const char* DefaultStatementTimeout = "30s";
// How much longer than its statement timeout a statement may take to be answered: the way there and
// back. A server that answers nothing by then is given up.
constexpr qint64 AnswerMarginMilliseconds = 5000;

// Every connection of this process by its connection string and schema, kept for the program's life so that
// opening a table again costs no new connection; the program runs on one thread.
std::map<std::pair<QString, QString>, std::shared_ptr<PgConnection>>& connections()
{
    static std::map<std::pair<QString, QString>, std::shared_ptr<PgConnection>> all;
    return all;
}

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
        return text.isNull() ? QByteArray("") : text;
    }
    }
    return {};
}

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
    return QByteArray(PQcmdTuples(get())).toInt();
}

std::shared_ptr<PgConnection> PgConnection::to(const QString& conninfo, const QString& schema,
                                               const QString& serverFile)
{
    auto& all = connections();
    const std::pair<QString, QString> key{conninfo, schema};
    if (auto found = all.find(key); found != all.end()) {
        return found->second;
    }
    auto connection = std::make_shared<PgConnection>(conninfo, schema, serverFile);
    all[key] = connection;
    return connection;
}

PgConnection::PgConnection(QString conninfo, QString schema, QString serverFile)
    : m_conninfo(std::move(conninfo)), m_schema(std::move(schema)), m_serverFile(std::move(serverFile))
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
    m_conn = nullptr;
    m_prepared.clear();
    const PgConnectParams params(m_conninfo);
    pg_conn* made = PQconnectStartParams(params.keywords(), params.values(), 1);
    if (made == nullptr) {
        throw EngineError(
            QStringLiteral("%1 cannot be reached: out of memory.").arg(PgConnectFailure::server(m_serverFile)),
            EngineError::Kind::ServerUnreachable);
    }
    std::unique_ptr<pg_conn, void (*)(pg_conn*)> pending(made, PQfinish);
    qCDebug(serverRoundTrip) << "connect";
    // The server's reasons then carry their codes, by which PgConnectFailure tells them apart.
    PQsetErrorVerbosity(made, PQERRORS_VERBOSE);
    int timeout = PgConnectParams::DefaultConnectSeconds;
    if (PQconninfoOption* used = PQconninfo(made); used != nullptr) {
        for (PQconninfoOption* option = used; option->keyword != nullptr; ++option) {
            if (qstrcmp(option->keyword, "connect_timeout") == 0) {
                timeout = option->val != nullptr ? QByteArray(option->val).trimmed().toInt() : 0;
            }
        }
        PQconninfoFree(used);
    }
    if (timeout > 0 && timeout < 2) {
        timeout = 2; // libpq's own least
    }
    const QDeadlineTimer deadline = timeout > 0 ? QDeadlineTimer(qint64(timeout) * 1000) : QDeadlineTimer::Forever;
    {
        m_waiting = true;
        const auto done = qScopeGuard([this] { m_waiting = false; });
        ServerWait wait(deadline);
        PostgresPollingStatusType polling =
            PQstatus(made) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
        while (polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
            if (!wait.forSocket(PQsocket(made), polling == PGRES_POLLING_WRITING)) {
                throw PgConnectFailure::timedOut(made, timeout, m_serverFile);
            }
            polling = PQconnectPoll(made);
        }
        if (polling == PGRES_POLLING_FAILED) {
            throw PgConnectFailure::of(made, m_serverFile);
        }
    }
    PQsetErrorVerbosity(made, PQERRORS_DEFAULT);
    if (PQsetnonblocking(made, 1) != 0) {
        throw PgConnectFailure::of(made, m_serverFile);
    }
    m_conn = pending.release();
    m_answerMilliseconds = qint64(timeout > 0 ? timeout : PgConnectParams::DefaultConnectSeconds) * 1000;
    applySettings();
}

void PgConnection::applySettings()
{
    // Waits for another program's change as long as a table file would, then reports it busy. The
    // search path is the office's schema alone, whatever the connection string's options set. A
    // statement timeout that the server, the role or the string sets is kept; the last answer is
    // the timeout in force, in milliseconds.
    const QByteArray settingsSql = "SET lock_timeout = '15s'; SET client_encoding = 'UTF8'; SET search_path = " +
                                   SqlText::identifier(m_schema).toUtf8() +
                                   "; SELECT set_config('statement_timeout', '" + DefaultStatementTimeout +
                                   "', false) WHERE current_setting('statement_timeout') IN ('0', '0ms');"
                                   " SELECT setting FROM pg_settings WHERE name = 'statement_timeout'";
    PgResult settings = exchange([&](pg_conn* conn) { return PQsendQuery(conn, settingsSql.constData()); },
                                 QStringLiteral("the office"));
    if (PQresultStatus(settings.get()) != PGRES_TUPLES_OK) {
        fail(settings.get(), QStringLiteral("the office"));
    }
    const qint64 statementMilliseconds = settings.rows() > 0 ? settings.bytes(0, 0).toLongLong() : 0;
    if (statementMilliseconds > 0) {
        m_answerMilliseconds = statementMilliseconds + AnswerMarginMilliseconds;
    }
    for (const quint32 table : m_sharedKeys) {
        const QByteArray sql =
            "SELECT pg_try_advisory_lock_shared(" + QByteArray::number(PgKeys::openKey(table)) + "::bigint)";
        PgResult locked =
            exchange([&](pg_conn* conn) { return PQsendQuery(conn, sql.constData()); }, QStringLiteral("the office"));
        if (PQresultStatus(locked.get()) != PGRES_TUPLES_OK) {
            fail(locked.get(), QStringLiteral("the office"));
        }
    }
}

void PgConnection::refuseWhileWaiting(const QString& what) const
{
    if (m_waiting) {
        throw EngineError(QStringLiteral("The database server has not yet answered this program's last request; "
                                         "%1 can be used again once it has.")
                              .arg(what),
                          EngineError::Kind::Busy);
    }
}

PgResult PgConnection::exchange(const std::function<int(pg_conn*)>& send, const QString& what)
{
    m_waiting = true;
    const auto done = qScopeGuard([this] {
        m_waiting = false;
        const std::vector<quint32> releases = std::exchange(m_releasesAfterWait, {});
        for (const quint32 table : releases) {
            releaseShared(table);
        }
    });
    if (send(m_conn) != 1) {
        return PgResult();
    }
    qCDebug(serverRoundTrip).noquote() << "exchange:" << what;
    ServerWait wait{QDeadlineTimer(m_answerMilliseconds)};
    for (;;) {
        const int flushed = PQflush(m_conn);
        if (flushed == 0) {
            break;
        }
        if (flushed < 0) {
            return PgResult();
        }
        if (!wait.forSocket(PQsocket(m_conn), true)) {
            gaveUp(what);
        }
    }
    PgResult chosen;
    for (;;) {
        while (PQisBusy(m_conn) != 0) {
            if (!wait.forSocket(PQsocket(m_conn), false)) {
                gaveUp(what);
            }
            if (PQconsumeInput(m_conn) == 0) {
                return PgResult(); // the connection is gone: libpq's message says how
            }
        }
        pg_result* next = PQgetResult(m_conn);
        if (next == nullptr) {
            return chosen;
        }
        const ExecStatusType status = PQresultStatus(chosen.get());
        const bool chosenFailed = chosen.get() != nullptr && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
        if (chosenFailed) {
            PQclear(next);
        } else {
            chosen = PgResult(next);
        }
    }
}

void PgConnection::gaveUp(const QString& what)
{
    PQfinish(m_conn);
    m_conn = nullptr;
    const bool inChange = m_depth > 0;
    m_depth = 0;
    m_failedInside = false;
    throw EngineError(QStringLiteral("%1 did not answer within %2 seconds while working on %3, so the connection to it "
                                     "was closed%4.")
                          .arg(PgConnectFailure::server(m_serverFile))
                          .arg((m_answerMilliseconds + 999) / 1000)
                          .arg(what, inChange ? QStringLiteral(": the change was not saved") : QString()),
                      EngineError::Kind::ServerUnreachable);
}

void PgConnection::ensureConnected(const QString& what)
{
    if (m_conn != nullptr && PQstatus(m_conn) == CONNECTION_OK) {
        return;
    }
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
    if (code == "23505") {
        throw EngineError(QStringLiteral("Key violation in the table \"%1\": %2").arg(what, detail),
                          EngineError::Kind::DuplicateKey);
    }
    if (code == "TB001") { // the office's rules: staff change their own rows only
        throw EngineError(detail, EngineError::Kind::NotAllowed);
    }
    if (code.startsWith("23") || code == "P0001") {
        throw EngineError(detail, EngineError::Kind::Refused);
    }
    if (code == "57014") {
        throw EngineError(QStringLiteral("The database server gave up working on the table \"%1\" after its statement "
                                         "timeout; please try again.")
                              .arg(what),
                          EngineError::Kind::Busy);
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

PgResult PgConnection::onLiveConnection(const std::function<PgResult()>& attempt)
{
    if (m_conn != nullptr && m_depth == 0) {
        // Reads, without waiting, what the server sent while nobody asked: its word that it ended
        // the session, then the closed socket.
        pollfd socket{PQsocket(m_conn), POLLIN, 0};
        while (PQstatus(m_conn) == CONNECTION_OK && ::poll(&socket, 1, 0) > 0 && PQconsumeInput(m_conn) != 0) {
        }
        if (PQstatus(m_conn) != CONNECTION_OK) {
            PQfinish(m_conn);
            m_conn = nullptr;
        }
    }
    return attempt();
}

PgResult PgConnection::run(const QByteArray& sql, const QVariantList& params, const QString& what)
{
    refuseWhileWaiting(what);
    return onLiveConnection([&] { return runOnce(sql, params, what); });
}

PgResult PgConnection::runScript(const QByteArray& sql, const QString& what)
{
    refuseWhileWaiting(what);
    return onLiveConnection([&] { return runScriptOnce(sql, what); });
}

PgResult PgConnection::runOnce(const QByteArray& sql, const QVariantList& params, const QString& what)
{
    ensureConnected(what);
    auto found = m_prepared.find(sql);
    if (found == m_prepared.end()) {
        if (m_prepared.size() >= preparedLimit && m_depth == 0) {
            const PgResult dropped = exchange([](pg_conn* conn) { return PQsendQuery(conn, "DEALLOCATE ALL"); }, what);
            m_prepared.clear();
        }
        const QByteArray name = "tarnbeck_" + QByteArray::number(qulonglong(m_prepared.size() + 1)) + "_" +
                                QByteArray::number(qHash(sql), 16);
        ++m_roundTrips;
        PgResult prepared = exchange(
            [&](pg_conn* conn) { return PQsendPrepare(conn, name.constData(), sql.constData(), 0, nullptr); }, what);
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
        values.push_back(texts.back().isNull() ? nullptr : texts.back().constData());
    }
    ++m_roundTrips;
    const QByteArray& name = found->second;
    PgResult result = exchange(
        [&](pg_conn* conn) {
            return PQsendQueryPrepared(conn, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
        },
        what);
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
    PgResult result = exchange([&](pg_conn* conn) { return PQsendQuery(conn, sql.constData()); }, what);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(result.get(), what);
    }
    return result;
}

void PgConnection::begin(const QString& what, const QByteArray& firstStatement)
{
    refuseWhileWaiting(what);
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
        runScript(firstStatement.isEmpty() ? QByteArray("BEGIN") : "BEGIN; " + firstStatement, what);
    } catch (...) {
        sendRollback(); // the BEGIN may have been taken
        throw;
    }
    m_failedInside = false;
    ++m_depth;
}

void PgConnection::commit(const QString& what)
{
    refuseWhileWaiting(what);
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
        sendRollback();
        throw EngineError(QStringLiteral("The change to %1 was undone because part of it failed.").arg(what));
    }
    if (m_conn == nullptr) {
        fail(nullptr, what);
    }
    ++m_roundTrips;
    PgResult result = exchange([](pg_conn* conn) { return PQsendQuery(conn, "COMMIT"); }, what);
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
    if (m_waiting || m_depth == 0) {
        return;
    }
    if (--m_depth > 0) {
        m_failedInside = true;
        return;
    }
    m_failedInside = false;
    sendRollback();
}

void PgConnection::sendRollback() noexcept
{
    if (m_conn == nullptr) {
        return;
    }
    try {
        const PgResult undone =
            exchange([](pg_conn* conn) { return PQsendQuery(conn, "ROLLBACK"); }, QStringLiteral("the office"));
    } catch (...) {
        // the connection is gone, and with it the transaction
    }
}

bool PgConnection::holdShared(quint32 table, const QString& what)
{
    refuseWhileWaiting(what);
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
    if (m_waiting) {
        m_releasesAfterWait.push_back(table); // let go once the wait under way is over
        return;
    }
    m_sharedKeys.erase(held);
    if (m_conn != nullptr && PQstatus(m_conn) == CONNECTION_OK) {
        const QByteArray sql =
            "SELECT pg_advisory_unlock_shared(" + QByteArray::number(PgKeys::openKey(table)) + "::bigint)";
        try {
            const PgResult released = exchange([&](pg_conn* conn) { return PQsendQuery(conn, sql.constData()); },
                                               QStringLiteral("the office"));
        } catch (...) {
            // a connection that is gone holds no lock
        }
    }
}

QString PgConnection::user() const
{
    return m_conn == nullptr ? QString() : QString::fromUtf8(PQuser(m_conn));
}

QString PgConnection::host() const
{
    return m_conn == nullptr ? QString() : QString::fromUtf8(PQhost(m_conn));
}

} // namespace tarnbeck
