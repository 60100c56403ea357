/*
 * Turns a server's SQLSTATE into an EngineError of the engine's kinds, with the table's name in
 * the message where one fits. Codes are tested in order, so a specific code wins over a prefix
 * test below it; any code not listed gives a plain error of EngineError's default kind.
 */
#include "engine/server/PgStatementFailure.h"

namespace tarnbeck::PgStatementFailure {

EngineError of(const QByteArray& code, const QString& detail, const QString& what)
{
    // Must come before the "23" prefix test, or it would be Refused: "23505" gives DuplicateKey,
    // "23503" gives Refused.
    if (code == "23505") {
        return EngineError(QStringLiteral("Key violation in the table \"%1\": %2").arg(what, detail),
                           EngineError::Kind::DuplicateKey);
    }
    // The server's detail becomes the whole message, without the table's name.
    if (code == "TB001") { // the office's rules: staff change their own rows only
        return EngineError(detail, EngineError::Kind::NotAllowed);
    }
    // The server's own detail is passed on as it stands, with no table name added.
    if (code.startsWith("23") || code == "P0001") {
        return EngineError(detail, EngineError::Kind::Refused);
    }
    // This and the codes below give a fixed message that drops the server's detail, except
    // ReadOnly, which keeps it.
    if (code == "57014") {
        return EngineError(QStringLiteral("The database server gave up working on the table \"%1\" after its statement "
                                          "timeout; please try again.")
                               .arg(what),
                           EngineError::Kind::Busy);
    }
    if (code == "40P01" || code == "55P03" || code == "40001") {
        return EngineError(QStringLiteral("The table \"%1\" is in use by another program; please try again.").arg(what),
                           EngineError::Kind::Busy);
    }
    if (code == "53100") {
        return EngineError(QStringLiteral("The disk that holds the table \"%1\" is full.").arg(what),
                           EngineError::Kind::DiskFull);
    }
    if (code == "42501" || code == "25006") {
        return EngineError(QStringLiteral("The table \"%1\" cannot be written: %2").arg(what, detail),
                           EngineError::Kind::ReadOnly);
    }
    // No kind is given, so EngineError's default applies.
    return EngineError(QStringLiteral("Error in the table \"%1\": %2").arg(what, detail));
}

} // namespace tarnbeck::PgStatementFailure
