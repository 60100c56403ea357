// The connection's statements and its nesting transactions: each exchange one round trip, with
// whatever waits for the next statement sent along.

#include "engine/EngineError.h"
#include "engine/server/PgBatch.h"
#include "engine/server/PgConnection.h"

#include <libpq-fe.h>
#include <poll.h>
#include <utility>

namespace tarnbeck {

namespace {

// Statements prepared on the server at most; then every one is let go and prepared anew.
constexpr std::size_t PreparedLimit = 256;
// Statements whose uses are counted at most; then the count starts again.
constexpr std::size_t CountedLimit = 4096;

// In pipeline mode the statements after a failed one, up to the next sync, come back with this
// status; settle skips them so that only the failure that caused them is thrown.
bool aborted(const PgResult& answer)
{
    return answer.get() != nullptr && PQresultStatus(answer.get()) == PGRES_PIPELINE_ABORTED;
}

// Thrown when a transaction is rolled back as a whole, not for one statement's own error.
EngineError undone(const QString& what)
{
    return EngineError(QStringLiteral("The change to %1 was undone because part of it failed.").arg(what));
}

} // namespace

template <typename Attempt> auto PgConnection::onLiveConnection(const Attempt& attempt) -> decltype(attempt())
{
    // Only checked while no BEGIN of this program is on the server; inside a sent transaction the
    // attempt runs on the old connection as it is.
    if (m_conn != nullptr && !m_transaction.onServer) {
        // Reads, without waiting, what the server sent while nobody asked. The programs listen for
        // nothing, so anything at all is the server's word that it is ending the session (its
        // socket may close a moment later), or the closed socket itself. Such a connection is made
        // again by the attempt; nothing of this program's was under way on it.
        pollfd socket{PQsocket(m_conn), POLLIN, 0};
        bool heard = false;
        // poll with a timeout of 0 never blocks: the loop ends once nothing is ready, the status
        // turns bad or PQconsumeInput fails.
        while (PQstatus(m_conn) == CONNECTION_OK && ::poll(&socket, 1, 0) > 0 && PQconsumeInput(m_conn) != 0) {
            heard = true;
        }
        // The attempt then runs with no connection open.
        if (heard || PQstatus(m_conn) != CONNECTION_OK) {
            PQfinish(m_conn);
            m_conn = nullptr;
        }
    }
    return attempt();
}

int PgConnection::addPending(PgBatch& batch)
{
    // The marks' SELECT goes in a sync segment of its own, so its failure does not abort the
    // statement behind it; callers check failures from marks + 1 on, so a failed SELECT is simply
    // asked again next time.
    int marks = -1;
    if (const QByteArray sql = m_marks.pendingStatement(); !sql.isEmpty()) {
        marks = batch.add(sql, {}, QStringLiteral("the office"));
        batch.sync();
    }
    if (m_transaction.depth > 0) {
        // onServer is set before any answer comes, so a failed BEGIN or pending step is thrown as
        // the failure of the statement it went with.
        if (!m_transaction.onServer) {
            batch.add("BEGIN", {}, m_transaction.what);
        }
        for (const PendingStep& step : m_transaction.pending) {
            batch.add(step.sql, {}, step.what);
        }
        m_transaction.onServer = true;
        m_transaction.pending.clear();
    }
    return marks;
}

int PgConnection::addStatement(PgBatch& batch, const QByteArray& sql, const QVariantList& params, const QString& what)
{
    if (const auto found = m_prepared.find(sql); found != m_prepared.end()) {
        return batch.add(sql, params, what, found->second);
    }
    // When 4096 texts are counted the counts start again, so a statement may need two more uses
    // before it is prepared.
    if (m_uses.size() >= CountedLimit) {
        m_uses.clear();
    }
    if (++m_uses[sql] < 2) {
        return batch.add(sql, params, what); // used once so far: unnamed, kept by nobody
    }
    // Inside a transaction the limit may be passed; the names are let go only outside one.
    if (m_prepared.size() >= PreparedLimit && m_transaction.depth == 0) {
        batch.add("DEALLOCATE ALL", {}, what);
        m_prepared.clear();
    }
    // With 3 prepared and none yet in this batch the name starts "tarnbeck_4_", followed by the
    // text's hash in hex; after DEALLOCATE ALL the number starts at 1 again.
    const QByteArray name = "tarnbeck_" +
                            QByteArray::number(qulonglong(m_prepared.size() + batch.preparations().size() + 1)) + "_" +
                            QByteArray::number(qHash(sql), 16);
    batch.prepare(name, sql, what);
    return batch.add(sql, params, what, name);
}

void PgConnection::settle(const PgBatch& batch, std::vector<PgResult>& answers, int marksAnswer, int firstChecked)
{
    if (marksAnswer >= 0) {
        const PgResult& marks = answers[std::size_t(marksAnswer)];
        // A failed marks' answer leaves them to be asked again with the next statement.
        marks.succeeded() ? m_marks.answered(marks) : m_marks.notAnswered();
    }
    for (const PgBatch::Preparation& preparation : batch.preparations()) {
        // Only a preparation the server accepted is remembered, and its use count then goes.
        if (answers[std::size_t(preparation.answer)].succeeded()) {
            m_prepared.emplace(preparation.sql, preparation.name);
            m_uses.erase(preparation.sql);
        }
    }
    for (std::size_t answer = std::size_t(firstChecked); answer < answers.size(); ++answer) {
        // Marks and preparations are settled first, so their record is right even when this
        // throws.
        if (!answers[answer].succeeded() && !aborted(answers[answer])) {
            fail(answers[answer].get(), batch.what(int(answer)));
        }
    }
}

void PgConnection::sendPending(const QString& what)
{
    PgBatch batch;
    const int marks = addPending(batch);
    // Nothing waits: no round trip.
    if (batch.answers() == 0) {
        return;
    }
    ++m_roundTrips;
    std::vector<PgResult> answers = exchangeBatch(batch, what);
    settle(batch, answers, marks, marks + 1);
}

PgResult PgConnection::run(const QByteArray& sql, const QVariantList& params, const QString& what)
{
    refuseWhileWaiting(what);
    return onLiveConnection([&] { return runOnce(sql, params, what); });
}

PgResult PgConnection::runOnce(const QByteArray& sql, const QVariantList& params, const QString& what)
{
    ensureConnected(what);
    PgBatch batch;
    const int marks = addPending(batch);
    const int statement = addStatement(batch, sql, params, what);
    ++m_roundTrips;
    std::vector<PgResult> answers = exchangeBatch(batch, what);
    settle(batch, answers, marks, marks + 1);
    // add answered each statement's index in the batch, so the result is taken by that index, not
    // as the last answer.
    return std::move(answers[std::size_t(statement)]);
}

std::vector<PgResult> PgConnection::runTogether(const std::vector<Statement>& statements, const QString& what)
{
    refuseWhileWaiting(what);
    return onLiveConnection([&] { return runTogetherOnce(statements, what); });
}

std::vector<PgResult> PgConnection::runTogetherOnce(const std::vector<Statement>& statements, const QString& what)
{
    ensureConnected(what);
    PgBatch batch;
    const int marks = addPending(batch);
    std::vector<int> indexes;
    for (const Statement& statement : statements) {
        // Every statement's failure is reported under the one `what`.
        indexes.push_back(addStatement(batch, statement.sql, statement.params, what));
    }
    ++m_roundTrips;
    std::vector<PgResult> answers = exchangeBatch(batch, what);
    settle(batch, answers, marks, marks + 1);
    std::vector<PgResult> results;
    for (const int index : indexes) {
        results.push_back(std::move(answers[std::size_t(index)]));
    }
    return results;
}

PgResult PgConnection::runAsChange(const QByteArray& lockStatement, const QByteArray& sql, const QVariantList& params,
                                   const QString& what)
{
    refuseWhileWaiting(what);
    // Inside a transaction the change nests into it: lockStatement waits as a pending step, and a
    // failure marks the outer transaction through rollback, so its commit throws.
    if (inTransaction()) {
        begin(what, lockStatement);
        try {
            PgResult result = run(sql, params, what);
            commit(what);
            return result;
        } catch (...) {
            rollback();
            throw;
        }
    }
    return onLiveConnection([&] { return runAsChangeOnce(lockStatement, sql, params, what); });
}

PgResult PgConnection::runAsChangeOnce(const QByteArray& lockStatement, const QByteArray& sql,
                                       const QVariantList& params, const QString& what)
{
    ensureConnected(what);
    PgBatch batch;
    const int marks = addPending(batch);
    const int begun = batch.add("BEGIN", {}, what);
    batch.add(lockStatement, {}, what);
    const int statement = addStatement(batch, sql, params, what);
    const int committed = batch.add("COMMIT", {}, what);
    ++m_roundTrips;
    std::vector<PgResult> answers = exchangeBatch(batch, what);
    // BEGIN went through but COMMIT was not done, so the failed transaction is still open on the
    // server and is rolled back before anything else uses the connection.
    if (answers[std::size_t(begun)].succeeded() && !answers[std::size_t(committed)].succeeded()) {
        sendRollback(); // the transaction that failed inside is still open on the server
    }
    // settle then throws the failure of whichever statement failed.
    settle(batch, answers, marks, marks + 1);
    // A transaction the server had already ended answers COMMIT with ROLLBACK.
    if (QByteArray(PQcmdStatus(answers[std::size_t(committed)].get())) == "ROLLBACK") {
        throw undone(what);
    }
    return std::move(answers[std::size_t(statement)]);
}

PgResult PgConnection::runScript(const QByteArray& sql, const QString& what)
{
    refuseWhileWaiting(what);
    return onLiveConnection([&] { return runScriptOnce(sql, what); });
}

PgResult PgConnection::runScriptOnce(const QByteArray& sql, const QString& what)
{
    ensureConnected(what);
    sendPending(what); // a script of several statements goes alone
    ++m_roundTrips;
    // PQsendQuery uses the simple query protocol, the only one that takes several statements
    // joined by ";".
    PgResult result = exchange([&](pg_conn* conn) { return PQsendQuery(conn, sql.constData()); }, what);
    if (!result.succeeded()) {
        fail(result.get(), what);
    }
    return result;
}

void PgConnection::begin(const QString& what, const QByteArray& firstStatement)
{
    refuseWhileWaiting(what);
    if (m_transaction.depth == 0) {
        // Only the outermost begin resets the transaction; its `what` names the whole.
        m_transaction = Transaction{what, 0, false, {}};
        m_failedInside = false;
    }
    ++m_transaction.depth;
    if (!firstStatement.isEmpty()) {
        // Queued for addPending to send with the next statement; a nested begin adds to the outer
        // transaction's queue.
        m_transaction.pending.push_back({firstStatement, what});
    }
}

void PgConnection::commit(const QString& what)
{
    refuseWhileWaiting(what);
    if (m_transaction.depth == 0) {
        throw EngineError(
            QStringLiteral("The connection to the database server was lost during a change to %1: nothing of it was "
                           "saved.")
                .arg(what));
    }
    // A nested commit only counts down and sends nothing.
    if (--m_transaction.depth > 0) {
        return;
    }
    // Reset before any server work, so a throw below still leaves the connection outside a
    // transaction.
    const Transaction ended = std::exchange(m_transaction, Transaction{});
    // An inner rollback happened: the whole is rolled back now and the caller told.
    if (m_failedInside) {
        m_failedInside = false;
        if (ended.onServer) {
            sendRollback();
        }
        throw undone(what);
    }
    if (!ended.onServer) {
        return; // no statement of it reached the server: there is nothing to commit
    }
    // The transaction was sent but the connection is gone: fail with no result reports the lost
    // connection.
    if (m_conn == nullptr) {
        fail(nullptr, what);
    }
    // A table lock not sent yet guarded no statement: the COMMIT goes without it.
    commitOnServer(what);
}

void PgConnection::commitOnServer(const QString& what)
{
    PgBatch batch;
    // m_transaction is already reset, so addPending adds only marks, never BEGIN or pending steps.
    const int marks = addPending(batch);
    const int committed = batch.add("COMMIT", {}, what);
    ++m_roundTrips;
    std::vector<PgResult> answers = exchangeBatch(batch, what);
    settle(batch, answers, marks, marks + 1);
    if (QByteArray(PQcmdStatus(answers[std::size_t(committed)].get())) == "ROLLBACK") {
        throw undone(what);
    }
}

void PgConnection::rollback() noexcept
{
    // Being noexcept, it cannot refuse as Busy; during a wait it returns and leaves the depth as
    // it was.
    if (m_waiting || m_transaction.depth == 0) {
        return;
    }
    // An inner rollback only counts down and records that the outermost commit must roll back.
    if (--m_transaction.depth > 0) {
        m_failedInside = true;
        return;
    }
    m_failedInside = false;
    // Reset before the ROLLBACK is sent, so the connection is outside a transaction whatever
    // sendRollback meets.
    const Transaction ended = std::exchange(m_transaction, Transaction{});
    if (ended.onServer) {
        sendRollback();
    }
}

} // namespace tarnbeck
