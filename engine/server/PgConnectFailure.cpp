/*
 * Turns a failed libpq connection into an EngineError whose words say what to do. reasonOf takes
 * the SQLSTATE out of libpq's verbose message and drops the source-location lines. of then tests
 * the cases in a fixed order: a password the account lacks, a refused password, a missing role,
 * permission denied, no code or an 08 code (unreachable), a server starting or full, and then any
 * other refusal. timedOut and notInGroup build their messages without reading a code, and server
 * supplies the subject shared by all the messages.
 */
#include "engine/server/PgConnectFailure.h"

#include <QRegularExpression>
#include <QStringList>
#include <libpq-fe.h>

namespace tarnbeck::PgConnectFailure {

namespace {

struct Reason
{
    QString code; // the server's SQLSTATE; empty when the server said nothing
    QString text; // libpq's words, without the code and the server's source location
};

// A verbose message reads "... failed: FATAL:  28000: role "x" does not exist\nLOCATION: ...".
Reason reasonOf(pg_conn* connection)
{
    // Five digits or capitals between a colon-plus-two-spaces and ": ", as in the verbose layout
    // shown above.
    static const QRegularExpression coded(QStringLiteral(":  ([0-9A-Z]{5}): "));
    Reason reason;
    QStringList kept;
    const QStringList lines = QString::fromUtf8(PQerrorMessage(connection)).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.startsWith(QLatin1String("LOCATION:")) || line.trimmed().isEmpty()) {
            continue;
        }
        // "FATAL:  28000: role "x" does not exist" keeps "FATAL:  role "x" does not exist" and
        // sets code 28000; a later coded line would overwrite the code.
        if (const QRegularExpressionMatch match = coded.match(line); match.hasMatch()) {
            reason.code = match.captured(1);
            line.replace(match.capturedStart(), match.capturedLength(), QStringLiteral(":  "));
        }
        kept << line.trimmed();
    }
    // The lines that are kept become one line, joined by spaces.
    reason.text = kept.join(QLatin1Char(' '));
    return reason;
}

QString roleOf(pg_conn* connection)
{
    const char* user = PQuser(connection);
    // When PQuser gives null, the role is empty.
    return QString::fromUtf8(user != nullptr ? user : "");
}

} // namespace

QString server(const QString& serverFile)
{
    return serverFile.isEmpty() ? QStringLiteral("The database server")
                                : QStringLiteral("The database server named in \"%1\"").arg(serverFile);
}

EngineError of(pg_conn* connection, const QString& serverFile)
{
    const Reason reason = reasonOf(connection);
    const QString role = roleOf(connection);
    const QString who = server(serverFile);
    // This is tested before any code, so a missing password wins whatever the server said.
    if (PQconnectionNeedsPassword(connection) != 0) {
        return EngineError(QStringLiteral("%1 asks for the password of the role \"%2\", and this account keeps none. "
                                          "Put it in a line of your own ~/.pgpass file (readable by you alone: chmod "
                                          "600 ~/.pgpass), in the form   HOST:PORT:DATABASE:%2:PASSWORD   (%3)")
                               .arg(who, role, reason.text),
                           EngineError::Kind::ServerRefused);
    }
    if (reason.code == QLatin1String("28P01")) {
        return EngineError(QStringLiteral("%1 refused the password of the role \"%2\" (%3). Correct that role's line "
                                          "in your ~/.pgpass file.")
                               .arg(who, role, reason.text),
                           EngineError::Kind::ServerRefused);
    }
    // A 28000 whose text names some other role does not match here and ends with the general
    // refusal below.
    if (reason.code == QLatin1String("28000") &&
        reason.text.contains(QStringLiteral("role \"%1\" does not exist").arg(role))) {
        return EngineError(QStringLiteral("%1 has no role \"%2\" (%3). The server's administrator makes it with   "
                                          "createuser %2   and the office's owner then grants it the office's group "
                                          "role (boardsetup's output names it).")
                               .arg(who, role, reason.text),
                           EngineError::Kind::ServerRefused);
    }
    if (reason.code == QLatin1String("42501")) {
        return notInGroup(role, serverFile, reason.text);
    }
    // No code means the server's own reason never arrived; class 08 codes are connection failures.
    if (reason.code.isEmpty() || reason.code.startsWith(QLatin1String("08"))) {
        return EngineError(QStringLiteral("%1 cannot be reached: %2").arg(who, reason.text),
                           EngineError::Kind::ServerUnreachable);
    }
    // 57P03 and 53300 are reached servers, but they are still reported unreachable so the next
    // attempt is worth making.
    if (reason.code == QLatin1String("57P03") || reason.code == QLatin1String("53300")) {
        // Starting, stopping or full: reached, but no connection for now; the next attempt may do.
        return EngineError(QStringLiteral("%1 takes no connection now: %2").arg(who, reason.text),
                           EngineError::Kind::ServerUnreachable);
    }
    return EngineError(QStringLiteral("%1 refused the connection of the role \"%2\": %3").arg(who, role, reason.text),
                       EngineError::Kind::ServerRefused);
}

EngineError timedOut(pg_conn* connection, int seconds, const QString& serverFile)
{
    const char* host = PQhost(connection);
    // A null or empty host is written as "it"; seconds go in a second arg because the first takes
    // only strings.
    return EngineError(QStringLiteral("%1 cannot be reached: %2 did not answer within %3 seconds.")
                           .arg(server(serverFile), QString::fromUtf8(host != nullptr && *host != '\0' ? host : "it"))
                           .arg(seconds),
                       EngineError::Kind::ServerUnreachable);
}

EngineError notInGroup(const QString& role, const QString& serverFile, const QString& reason)
{
    // An empty reason adds nothing; otherwise it is set in parentheses after "tables".
    return EngineError(
        QStringLiteral("%1 does not let the role \"%2\" use the office's tables%3: \"%2\" is not in "
                       "the office's group role. The office's owner grants it with   GRANT GROUP TO "
                       "%2   where GROUP is the office's group role, which boardsetup named when it "
                       "made the office.")
            .arg(server(serverFile), role, reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)),
        EngineError::Kind::ServerRefused);
}

} // namespace tarnbeck::PgConnectFailure
