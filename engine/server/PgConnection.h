#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tarnbeck {

// One result of a statement sent to the server, freed when it goes.
class PgResult
{
public:
    explicit PgResult(pg_result* result = nullptr) : m_result(result) {}
    pg_result* get() const { return m_result.get(); }
    int rows() const;
    bool isNull(int row, int column) const;
    QByteArray bytes(int row, int column) const;
    // null, a whole number (qlonglong), a real (double) or text, after the column's type.
    QVariant value(int row, int column) const;
    bool isWholeNumber(int column) const;
    int changed() const; // rows an INSERT, UPDATE or DELETE changed

private:
    struct Free
    {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Free> m_result;
};

// This program's connection to one PostgreSQL database, shared by every table of the office it
// holds. Statements are prepared once and kept. Write transactions of several tables nest into
// one. A connection that the server or the network dropped is made again by the next statement
// outside a transaction, with the tables' session locks taken again, and that statement is sent
// on the new one. A statement that was under way when the connection went is never sent again: it
// may have been done (and, after a failover, copied to the standby that took over).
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

    // Runs one statement (its marks numbered $1, $2, ...) with `params` bound, prepared once;
    // throws an EngineError naming `what` on failure.
    PgResult run(const QByteArray& sql, const QVariantList& params, const QString& what);
    // Runs statements without parameters, unprepared (several may be joined by ";").
    PgResult runScript(const QByteArray& sql, const QString& what);

    // Nesting transactions: the outermost begin sends BEGIN and the outermost commit COMMIT. A
    // rollback inside makes the outermost commit roll back and throw. `firstStatement` (no
    // parameters) runs inside the transaction, sent with the outermost BEGIN in one message.
    void begin(const QString& what, const QByteArray& firstStatement = {});
    void commit(const QString& what);
    void rollback() noexcept;
    bool inTransaction() const { return m_depth > 0; }

    // Marks the table whose oid is `table` open here for as long as it is: a shared session lock on
    // its key (PgKeys::openKey), taken without waiting, so a session that holds the key in its own
    // mode stops nobody (the table is then simply not marked). Whether the mark was taken.
    bool holdShared(quint32 table, const QString& what);
    void releaseShared(quint32 table) noexcept;

    // The PostgreSQL user this connection acts as.
    QString user() const;
    // The host this connection reached, of those its connection string names.
    QString host() const;

    // How many statements this program has sent to the server and waited for (each a round trip
    // over the network), outside the connection's own set-up: for tests and benchmarks.
    quint64 roundTrips() const { return m_roundTrips; }
    // The file that names the server ("" when none was given), for the reasons of failures.
    const QString& serverFile() const { return m_serverFile; }

private:
    void connect();
    void applySettings();
    void ensureConnected(const QString& what);
    // Sends one request (`send` answers libpq's 1 when it was queued) and reads every result it
    // brings: the first failed one, or else the last. Waits as the class says.
    PgResult exchange(const std::function<int(pg_conn*)>& send, const QString& what);
    // Refuses a use of the connection while one of its waits is under way.
    void refuseWhileWaiting(const QString& what) const;
    [[noreturn]] void gaveUp(const QString& what);
    void sendRollback() noexcept;
    // A statement outside a transaction first looks whether the server has closed the idle
    // connection meanwhile (it restarted, failed over, or ended this session) and is then sent on a
    // new one: nothing was under way. Once sent, it is not sent again, whatever happens to it.
    PgResult onLiveConnection(const std::function<PgResult()>& attempt);
    PgResult runOnce(const QByteArray& sql, const QVariantList& params, const QString& what);
    PgResult runScriptOnce(const QByteArray& sql, const QString& what);
    // Throws the EngineError that the server's answer `result` (or the lost connection) says, with
    // the table that the server names as its place.
    [[noreturn]] void fail(pg_result* result, const QString& what);
    [[noreturn]] void failAt(pg_result* result, const QString& what);

    QString m_conninfo;
    QString m_schema;
    QString m_serverFile;
    pg_conn* m_conn = nullptr;
    bool m_waiting = false;
    qint64 m_answerMilliseconds = 0; // how long a statement may take to be answered
    std::vector<quint32> m_releasesAfterWait;
    std::map<QByteArray, QByteArray> m_prepared; // statement text to its name on the server
    std::multiset<quint32> m_sharedKeys;         // the tables marked open on this connection
    int m_depth = 0;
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
