#include "engine/server/PgConnection.h"

#include "engine/EngineError.h"
#include "engine/SqlText.h"
#include "engine/server/PgBatch.h"
#include "engine/server/PgConnectFailure.h"
#include "engine/server/PgConnectParams.h"
#include "engine/server/PgStatementFailure.h"
#include "engine/server/ServerCatalog.h"
#include "engine/server/ServerWait.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <libpq-fe.h>
#include <utility>
#include <vector>

// Each exchange with the server (and each connection made) as one line, for measuring what a
// command costs over a slow link: QT_LOGGING_RULES="tarnbeck.server.roundtrip.debug=true".
Q_LOGGING_CATEGORY(serverRoundTrip, "tarnbeck.server.roundtrip", QtWarningMsg)

namespace tarnbeck {

namespace {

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

bool connectionLost(const char* state)
{
    const QByteArray code(state == nullptr ? "" : state);
    return code.startsWith("08") || code == "57P01" || code == "57P02" || code == "57P03";
}

} // namespace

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
    m_uses.clear();
    m_catalog.reset();
    m_marks.connectionLost();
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
    // statement timeout that the server, the role or the string sets is kept; the last answer of the
    // settings is the timeout in force, in milliseconds. The marks of the tables still open and the
    // office's catalog come in the same round trip, each a transaction of its own: a database
    // without the catalog, or a person who may not read it, leaves it unread.
    const QString what = QStringLiteral("the office");
    PgBatch batch;
    batch.add("SET lock_timeout = '15s'", {}, what);
    batch.add("SET client_encoding = 'UTF8'", {}, what);
    batch.add("SET search_path = " + SqlText::identifier(m_schema).toUtf8(), {}, what);
    batch.add(QByteArray("SELECT set_config('statement_timeout', '") + DefaultStatementTimeout +
                  "', false) WHERE current_setting('statement_timeout') IN ('0', '0ms')",
              {}, what);
    const int timeout = batch.add("SELECT setting FROM pg_settings WHERE name = 'statement_timeout'", {}, what);
    batch.sync();
    int marks = -1;
    if (const QByteArray sql = m_marks.pendingStatement(); !sql.isEmpty()) {
        marks = batch.add(sql, {}, what);
        batch.sync();
    }
    const int tables = batch.add(ServerCatalog::tablesStatement(), {}, what);
    const int indexes = batch.add(ServerCatalog::indexesStatement(), {}, what);
    const int inside = batch.add(ServerCatalog::insideIndexesStatement(), {}, what);
    std::vector<PgResult> answers = exchangeBatch(batch, what);
    for (int answer = 0; answer <= timeout; ++answer) {
        if (!answers[std::size_t(answer)].succeeded()) {
            fail(answers[std::size_t(answer)].get(), what);
        }
    }
    const PgResult& settings = answers[std::size_t(timeout)];
    const qint64 statementMilliseconds = settings.rows() > 0 ? settings.bytes(0, 0).toLongLong() : 0;
    if (statementMilliseconds > 0) {
        m_answerMilliseconds = statementMilliseconds + AnswerMarginMilliseconds;
    }
    if (marks >= 0) {
        const PgResult& taken = answers[std::size_t(marks)];
        taken.succeeded() ? m_marks.answered(taken) : m_marks.notAnswered();
    }
    const auto read = [&](int answer) -> const PgResult& { return answers[std::size_t(answer)]; };
    if (read(tables).succeeded() && read(indexes).succeeded() && read(inside).succeeded()) {
        m_catalog = std::make_shared<ServerCatalog>(read(tables), read(indexes), read(inside));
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
    const auto done = qScopeGuard([this] { m_waiting = false; });
    if (send(m_conn) != 1) {
        return PgResult();
    }
    qCDebug(serverRoundTrip).noquote() << "exchange:" << what;
    ServerWait wait{QDeadlineTimer(m_answerMilliseconds)};
    if (!flushed(wait, what)) {
        return PgResult();
    }
    PgResult chosen;
    for (;;) {
        pg_result* next = nextResult(wait, what);
        if (next == nullptr) {
            return chosen; // all read, or the connection is gone: libpq's message says how
        }
        if (chosen.get() != nullptr && !chosen.succeeded()) {
            PQclear(next);
        } else {
            chosen = PgResult(next);
        }
    }
}

std::vector<PgResult> PgConnection::exchangeBatch(PgBatch& batch, const QString& what)
{
    batch.sync();
    std::vector<PgResult> answers(std::size_t(batch.answers()));
    m_waiting = true;
    const auto done = qScopeGuard([this] { m_waiting = false; });
    // A batch not read to its end leaves the connection unusable: it goes, and is made again.
    auto dropConnection = qScopeGuard([this] {
        PQfinish(m_conn);
        m_conn = nullptr;
    });
    if (!batch.send(m_conn)) {
        return answers;
    }
    qCDebug(serverRoundTrip).noquote() << "exchange:" << what;
    ServerWait wait{QDeadlineTimer(m_answerMilliseconds)};
    if (!flushed(wait, what)) {
        return answers;
    }
    std::size_t answer = 0;
    for (std::size_t item = 0; item < batch.items(); ++item) {
        PgResult next(nextResult(wait, what));
        if (batch.isSync(item)) {
            if (PQresultStatus(next.get()) != PGRES_PIPELINE_SYNC) {
                return answers;
            }
            continue;
        }
        if (next.get() == nullptr) {
            return answers;
        }
        answers[answer++] = std::move(next);
        // Each statement's results end with a null one.
        while (pg_result* rest = nextResult(wait, what)) {
            PQclear(rest);
        }
    }
    if (PQexitPipelineMode(m_conn) == 1) {
        dropConnection.dismiss();
    }
    return answers;
}

bool PgConnection::flushed(ServerWait& wait, const QString& what)
{
    for (;;) {
        const int flushing = PQflush(m_conn);
        if (flushing == 0) {
            return true;
        }
        if (flushing < 0) {
            return false;
        }
        if (!wait.forSocket(PQsocket(m_conn), true)) {
            gaveUp(what);
        }
    }
}

pg_result* PgConnection::nextResult(ServerWait& wait, const QString& what)
{
    while (PQisBusy(m_conn) != 0) {
        if (!wait.forSocket(PQsocket(m_conn), false)) {
            gaveUp(what);
        }
        if (PQconsumeInput(m_conn) == 0) {
            return nullptr; // the connection is gone: libpq's message says how
        }
    }
    return PQgetResult(m_conn);
}

void PgConnection::gaveUp(const QString& what)
{
    PQfinish(m_conn);
    m_conn = nullptr;
    const bool inChange = m_transaction.onServer;
    m_transaction = Transaction{};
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
    if (m_transaction.onServer) {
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
    if (m_transaction.depth > 0) {
        m_failedInside = true; // the server has ended the transaction's use: it can only roll back
    }
    if (m_conn == nullptr || PQstatus(m_conn) != CONNECTION_OK || connectionLost(state)) {
        m_transaction = Transaction{};
        m_failedInside = false;
        if (m_conn != nullptr) {
            PQfinish(m_conn);
            m_conn = nullptr;
        }
        throw EngineError(
            QStringLiteral("The connection to the database server was lost while working on %1: %2").arg(what, detail),
            EngineError::Kind::ServerUnreachable);
    }
    throw PgStatementFailure::of(code, detail, what);
}

void PgConnection::sendRollback() noexcept
{
    if (m_conn == nullptr) {
        return;
    }
    try {
        ++m_roundTrips;
        const PgResult undone =
            exchange([](pg_conn* conn) { return PQsendQuery(conn, "ROLLBACK"); }, QStringLiteral("the office"));
    } catch (...) {
        // the connection is gone, and with it the transaction
    }
}

void PgConnection::holdShared(quint32 table)
{
    m_marks.mark(table);
}

void PgConnection::releaseShared(quint32 table) noexcept
{
    m_marks.unmark(table);
    if (m_marks.anyOpen()) {
        return; // let go with the next statement, which the tables still open bring
    }
    m_catalog.reset();
    // The program's last table closed: a program that now waits, or works on something else,
    // holds no table open for others to see.
    if (!m_waiting && m_transaction.depth == 0 && m_conn != nullptr && PQstatus(m_conn) == CONNECTION_OK) {
        try {
            sendPending(QStringLiteral("the office"));
        } catch (...) {
            // a connection that is gone holds no mark
        }
    }
}

void PgConnection::keepCatalog(std::shared_ptr<ServerCatalog> catalog)
{
    if (m_marks.anyOpen()) {
        m_catalog = std::move(catalog);
    }
}

void PgConnection::forgetCatalog()
{
    m_catalog.reset();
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
