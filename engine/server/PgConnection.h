#pragma once

#include "engine/server/PgOpenMarks.h"
#include "engine/server/PgResult.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tarnbeck {

class PgBatch;
class ServerCatalog;
class ServerWait;

// This program's connection to one PostgreSQL database, shared by every table of the office it
// holds. Each exchange with the server is one round trip: what does not depend on an answer goes
// with the next statement (libpq's pipeline mode): the BEGIN and table locks of a transaction, the
// tables' "table is open" marks, the preparation of a statement used a second time (a statement
// used once is sent unnamed). The connection's set-up (its settings, the marks of the tables
// open, the office's catalog) is one round trip too. Write transactions of several tables nest
// into one. A connection that the server or the network dropped is made again by the next
// statement outside a transaction (or inside one that the server has not been sent yet), with the
// tables' marks taken again, and that statement is sent on the new one. A statement that was under
// way when the connection went is never sent again: it may have been done (and, after a failover,
// copied to the standby that took over).
//
// Nothing waits on the network for ever: connecting gives up after the connect timeout
// (PgConnectParams), every statement is cut by the server after its statement timeout (30 s
// unless the server, the role or the string set one), and a server that does not answer at all is
// given up a few seconds after that, the connection closed. Each wait is a ServerWait, so a
// program with windows keeps them painted meanwhile; a use of the connection from inside such a
// wait (anything the painting set off) is refused as Busy and leaves the connection as it was.
class PgConnection
{
public:
    // The connection for `conninfo` whose search path is pinned to `schema`, made on first use and
    // kept until the program ends; throws when the server cannot be reached or refuses this person.
    // `serverFile`, the file that names the server, is named in the reasons.
    static std::shared_ptr<PgConnection> to(const QString& conninfo, const QString& schema = QStringLiteral("public"),
                                            const QString& serverFile = {});

    explicit PgConnection(QString conninfo, QString schema = QStringLiteral("public"), QString serverFile = {});
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    const QString& conninfo() const { return m_conninfo; }
    const QString& schema() const { return m_schema; }

    // Runs one statement (its marks numbered $1, $2, ...) with `params` bound, prepared on its
    // second use and kept; throws an EngineError naming `what` on failure.
    PgResult run(const QByteArray& sql, const QVariantList& params, const QString& what);
    // Runs statements without parameters, unprepared (several may be joined by ";").
    PgResult runScript(const QByteArray& sql, const QString& what);
    // Runs several statements in one round trip, each as run() would, and answers each one's
    // result in order; the first that fails throws, and those after it are not done.
    struct Statement
    {
        QByteArray sql;
        QVariantList params;
    };
    std::vector<PgResult> runTogether(const std::vector<Statement>& statements, const QString& what);
    // Runs one statement as a change of its own, in one round trip: BEGIN, `lockStatement` (no
    // parameters), the statement and COMMIT, kept whole or not at all. Only outside a transaction.
    PgResult runAsChange(const QByteArray& lockStatement, const QByteArray& sql, const QVariantList& params,
                         const QString& what);

    // Nesting transactions: the outermost begin starts a transaction and the outermost commit
    // commits it. A rollback inside makes the outermost commit roll back and throw. BEGIN goes to
    // the server with the transaction's first statement, and `firstStatement` (no parameters) with
    // it, or with the next statement when the transaction is under way; a failure of either is the
    // failure of that statement. A transaction in which no statement was sent sends nothing.
    void begin(const QString& what, const QByteArray& firstStatement = {});
    void commit(const QString& what);
    void rollback() noexcept;
    bool inTransaction() const { return m_transaction.depth > 0; }

    // Marks the table whose oid is `table` open here for as long as it is (PgOpenMarks), from the
    // connection's next statement on; releaseShared lets the mark go with the next statement while
    // other tables stay open here, and at once when the last one closes.
    void holdShared(quint32 table);
    void releaseShared(quint32 table) noexcept;
    // Whether the server holds the table's mark for this connection (as of the last statement).
    bool holdsShared(quint32 table) const { return m_marks.isHeld(table); }
    // Whether any table is open on this connection.
    bool anyTableOpen() const { return m_marks.anyOpen(); }

    // The office's catalog as this connection read it, or none. The catalog read with the
    // connection's set-up is kept for the tables opened next; one read later is kept while a table
    // is open here. When the last table open here closes, the catalog goes: a program that opens
    // tables again reads it again, with any table another program added or took away meanwhile.
    std::shared_ptr<ServerCatalog> catalog() const { return m_catalog; }
    void keepCatalog(std::shared_ptr<ServerCatalog> catalog);
    // This program changed the catalog: it is read again when next asked for.
    void forgetCatalog();

    // The PostgreSQL user this connection acts as.
    QString user() const;
    // The host this connection reached, of those its connection string names.
    QString host() const;

    // How many exchanges with the server this program has waited for (each a round trip over the
    // network), outside the connection's own set-up: for tests and benchmarks.
    quint64 roundTrips() const { return m_roundTrips; }
    // The file that names the server ("" when none was given), for the reasons of failures.
    const QString& serverFile() const { return m_serverFile; }

private:
    struct PendingStep
    {
        QByteArray sql;
        QString what;
    };
    struct Transaction
    {
        QString what;
        int depth = 0;
        bool onServer = false; // BEGIN was sent
        std::vector<PendingStep> pending;
    };

    void connect();
    void applySettings();
    void ensureConnected(const QString& what);
    // Sends one request (`send` answers libpq's 1 when it was queued) and reads every result it
    // brings: the first failed one, or else the last. Waits as the class says.
    PgResult exchange(const std::function<int(pg_conn*)>& send, const QString& what);
    // Sends a batch (ending it with a sync) and reads its answers, one for each statement; an
    // answer missing (null) means the connection went. Waits as the class says.
    std::vector<PgResult> exchangeBatch(PgBatch& batch, const QString& what);
    // Sends what libpq holds; false when the connection is gone.
    bool flushed(ServerWait& wait, const QString& what);
    // Reads the next result of the request under way, waiting for it.
    pg_result* nextResult(ServerWait& wait, const QString& what);
    // Puts what waits for the next statement first in `batch`: the marks, BEGIN and the
    // transaction's pending statements; answers the index of the marks' answer (or -1).
    int addPending(PgBatch& batch);
    // Adds a statement, prepared on its second use; answers its index.
    int addStatement(PgBatch& batch, const QByteArray& sql, const QVariantList& params, const QString& what);
    // Settles what the batch's answers say about the marks and the prepared statements, and throws
    // the first failure among the answers from `firstChecked` on.
    void settle(const PgBatch& batch, std::vector<PgResult>& answers, int marksAnswer, int firstChecked);
    // Sends what waits for the next statement when a script, which goes alone, is next.
    void sendPending(const QString& what);
    // Refuses a use of the connection while one of its waits is under way.
    void refuseWhileWaiting(const QString& what) const;
    [[noreturn]] void gaveUp(const QString& what);
    void sendRollback() noexcept;
    // A statement while nothing of this program's is under way on the server (outside a
    // transaction, or in one not yet sent) first looks whether the server has closed the idle
    // connection meanwhile (it restarted, failed over, or ended this session) and is then sent on a
    // new one. Once sent, it is never sent again, whatever happens to it: it may have been done (and,
    // after a failover, copied to the standby that took over).
    template <typename Attempt> auto onLiveConnection(const Attempt& attempt) -> decltype(attempt());
    PgResult runOnce(const QByteArray& sql, const QVariantList& params, const QString& what);
    PgResult runScriptOnce(const QByteArray& sql, const QString& what);
    std::vector<PgResult> runTogetherOnce(const std::vector<Statement>& statements, const QString& what);
    PgResult runAsChangeOnce(const QByteArray& lockStatement, const QByteArray& sql, const QVariantList& params,
                             const QString& what);
    void commitOnServer(const QString& what);
    // Throws the EngineError that the server's answer `result` (or the lost connection) says, with
    // the table that the server names as its place.
    [[noreturn]] void fail(pg_result* result, const QString& what);
    [[noreturn]] void failAt(pg_result* result, const QString& what);

    QString m_conninfo;
    QString m_schema;
    QString m_serverFile;
    pg_conn* m_conn = nullptr;
    bool m_waiting = false;
    qint64 m_answerMilliseconds = 0;             // how long a statement may take to be answered
    std::map<QByteArray, QByteArray> m_prepared; // statement text to its name on the server
    std::map<QByteArray, int> m_uses;            // statements sent unnamed, by their text
    PgOpenMarks m_marks;
    std::shared_ptr<ServerCatalog> m_catalog;
    Transaction m_transaction;
    bool m_failedInside = false;
    quint64 m_roundTrips = 0;
};

namespace PgKeys {
// The upper half of every "table is open" key; the lower half is the table's oid, unique in its
// database (and advisory locks are kept per database), so two offices of a cluster never meet.
constexpr qint64 Table = 0x54424B00;
constexpr qint64 openKey(quint32 table)
{
    return (Table << 32) | qint64(table);
}
} // namespace PgKeys

} // namespace tarnbeck
