/*
 * Installs and calls a PL/pgSQL function that writes one status change to a server-kept office's
 * history and roster tables in a single statement. install fills the function's template with the
 * office's schema and table names and runs it. of gives a sender only when the function of the
 * current signature exists. send converts each value to its field's stored form and reads back two
 * booleans. A failure raised in the function names the table whose part failed, which
 * failedAtHistory reads.
 */
#include "shared/ServerStatusChange.h"

#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/SqlText.h"
#include "engine/Table.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"

namespace tarnbeck {

using namespace board;

namespace {

// The argument types by which to_regprocedure finds this exact function; they must match the
// CREATE statement's parameter list.
const QByteArray signature =
    "tarnbeck_status_change(text, text, text, text, text, bigint, bigint, boolean, text, boolean, bigint)";
// The function as offices made before it answered whether the history grew past a limit.
const QByteArray earlierSignature =
    "tarnbeck_status_change(text, text, text, text, text, bigint, bigint, boolean, text, boolean)";

// The function's search path is the office's schema alone (after the server's catalog), as each
// program's connection is, whatever the caller's; its body names its tables with their schema all
// the same. Each part that fails says whose table it was, keeping the failure's code. The earlier
// function goes (quietly, when there is none).
// @LOG@ and @ROSTER@ are the tables, @LOGNAME@ and @ROSTERNAME@ their names inside the database;
// @OPEN@ is the history's rule of one open absence per person. It answers whether an absence was
// appended and, when `long_log` is above 0, whether the history then holds more rows than that.
const char* functionSql = R"(
SET LOCAL client_min_messages = warning;
DROP FUNCTION IF EXISTS @SCHEMA@.@EARLIER@;
CREATE OR REPLACE FUNCTION tarnbeck_status_change(part text, person text, moment text, title text, notes text,
    log_row bigint, roster_row bigint, sets_return_time boolean, return_date text, clears_notes boolean,
    long_log bigint, OUT appended boolean, OUT log_is_long boolean)
LANGUAGE plpgsql SECURITY INVOKER SET search_path = @SCHEMA@, pg_temp AS $$
DECLARE
    new_row bigint := 0;
    failed_state text;
    failed_message text;
BEGIN
    appended := false;
    log_is_long := false;
    -- Each table's changes follow each other, as every program's do (the table's lock, which
    -- only a role that may change the table can take; the history's first): each statement
    -- after a lock sees the change before it done.
    BEGIN
        LOCK TABLE @LOG@ IN SHARE ROW EXCLUSIVE MODE;
        IF part = 'away' AND person <> '' THEN
            INSERT INTO @LOG@ AS logged ("Logon", "Time_Out", "Situation", "Job_Site")
            VALUES (person, moment, title, notes)
            ON CONFLICT ("Logon") WHERE @OPEN@
            DO UPDATE SET "Logon" = EXCLUDED."Logon", "Time_Out" = EXCLUDED."Time_Out",
                "Situation" = EXCLUDED."Situation", "Job_Site" = EXCLUDED."Job_Site"
            RETURNING (logged.xmax = 0), logged.rowid INTO appended, new_row;
        ELSIF part IN ('away', 'new') THEN
            INSERT INTO @LOG@ ("Logon", "Time_Out", "Situation", "Job_Site") VALUES (person, moment, title, notes)
            RETURNING rowid INTO new_row;
            appended := true;
        ELSIF part = 'rewrite' THEN
            UPDATE @LOG@ SET "Logon" = person, "Time_Out" = moment, "Situation" = title, "Job_Site" = notes
            WHERE rowid = log_row;
        ELSIF person <> '' THEN
            -- matched as the programs match a name: the name index's order, then the exact name
            UPDATE @LOG@ SET "Time_In" = moment WHERE rowid = (SELECT rowid FROM @LOG@
                WHERE lower("Logon" COLLATE "C") = lower(person COLLATE "C") AND "Logon" = person
                ORDER BY rowid DESC LIMIT 1);
        ELSE
            UPDATE @LOG@ SET "Time_In" = moment WHERE rowid = (SELECT rowid FROM @LOG@
                WHERE "Logon" IS NULL OR "Logon" = '' ORDER BY rowid DESC LIMIT 1);
        END IF;
    EXCEPTION WHEN OTHERS THEN
        GET STACKED DIAGNOSTICS failed_state = RETURNED_SQLSTATE, failed_message = MESSAGE_TEXT;
        RAISE EXCEPTION USING ERRCODE = failed_state, MESSAGE = failed_message, TABLE = '@LOGNAME@';
    END;
    BEGIN
        LOCK TABLE @ROSTER@ IN SHARE ROW EXCLUSIVE MODE;
        IF part = 'in' THEN
            UPDATE @ROSTER@ SET "Situation" = title, "Back_At" = NULL, "Return_Date" = NULL,
                "Job_Site" = CASE WHEN clears_notes THEN NULL ELSE "Job_Site" END
            WHERE rowid = roster_row;
        ELSE
            UPDATE @ROSTER@ SET "Situation" = title,
                "Back_At" = CASE WHEN sets_return_time THEN '?' ELSE "Back_At" END, "Return_Date" = return_date
            WHERE rowid = roster_row;
        END IF;
        IF NOT FOUND THEN
            RAISE EXCEPTION USING ERRCODE = 'no_data_found',
                MESSAGE = 'The row being changed in the table "@ROSTERFILE@" was deleted by another program.';
        END IF;
    EXCEPTION WHEN OTHERS THEN
        GET STACKED DIAGNOSTICS failed_state = RETURNED_SQLSTATE, failed_message = MESSAGE_TEXT;
        RAISE EXCEPTION USING ERRCODE = failed_state, MESSAGE = failed_message, TABLE = '@ROSTERNAME@';
    END;
    -- Row numbers are never given twice, so a history whose newest row is numbered within the
    -- limit holds no more rows than that: only a longer one is counted, and only up to the limit.
    -- A count that cannot be made warns of nothing; the change stands.
    IF appended AND long_log > 0 AND new_row > long_log THEN
        BEGIN
            SELECT count(*) > long_log INTO log_is_long FROM (SELECT 1 FROM @LOG@ LIMIT long_log + 1) AS seen;
        EXCEPTION WHEN OTHERS THEN
            log_is_long := false;
        END;
    END IF;
END
$$;
)";

// Any LogPart outside the first three, BackIn included, is sent as "in". The function takes "in"
// as closing the latest absence and checking the person back in on the roster.
const char* partName(ServerStatusChange::LogPart part)
{
    switch (part) {
    case ServerStatusChange::LogPart::Away:
        return "away";
    case ServerStatusChange::LogPart::NewAbsence:
        return "new";
    case ServerStatusChange::LogPart::Rewrite:
        return "rewrite";
    case ServerStatusChange::LogPart::BackIn:
        break;
    }
    return "in";
}

// The value as the field of `definition` stores it: text cut to the field's width, times as text.
QVariant stored(const TableDefinition& definition, const QString& name, const QVariant& value)
{
    // A name absent from the definition throws UnknownField rather than sending an unconverted
    // value.
    for (const FieldDef& field : definition.fields) {
        if (field.name == name) {
            return toStorage(field, value);
        }
    }
    throw EngineError(QStringLiteral("The table \"%1\" has no field %2.").arg(definition.fileName, name),
                      EngineError::Kind::UnknownField);
}

QString tableNameOf(const ServerOffice& office, const QString& fileName)
{
    // The catalog maps the office's file name to the table's name in the database.
    const std::optional<ServerOffice::CatalogTable> table = office.table(fileName);
    if (!table) {
        throw EngineError(
            QStringLiteral("The database of the office \"%1\" holds no table %2.").arg(office.folder(), fileName),
            EngineError::Kind::MissingFile);
    }
    return table->tableName;
}

QString logTableName()
{
    // The history's file name up to its first dot, worked out once; a file name "A.b" gives "A".
    static const QString name = eventLogDefinition().fileName.section(QLatin1Char('.'), 0, 0);
    return name;
}

} // namespace

void ServerStatusChange::install(const ServerOffice& office)
{
    PgConnection& server = office.connection();
    // The connection's current schema, quoted as an identifier, becomes the function's search path
    // and the qualifier of both tables.
    const QString schema = SqlText::identifier(
        server.run("SELECT current_schema()", {}, QStringLiteral("the office")).value(0, 0).toString());
    const QString log = tableNameOf(office, EventLogTable);
    const QString roster = tableNameOf(office, InOutTable);
    // In the function, an Away with a non-empty name inserts or, on the open-absence rule's
    // conflict, rewrites the open absence. xmax = 0 in RETURNING is true only for a fresh insert,
    // and that sets appended. An Away with an empty name, or a NewAbsence, always inserts. "in"
    // sets Time_In on the newest row with that name, or with a blank one. A missing roster row
    // raises no_data_found.
    QString sql = QString::fromUtf8(functionSql);
    // @LOGNAME@ and @ROSTERNAME@ get the bare names, which become the TABLE of each part's
    // re-raised error. @LOG@ and @ROSTER@ get schema-qualified quoted identifiers.
    sql.replace(QLatin1String("@OPEN@"), ServerOffice::uniqueWhileEmptyPredicate(eventLogDefinition()))
        .replace(QLatin1String("@LOGNAME@"), log)
        .replace(QLatin1String("@ROSTERNAME@"), roster)
        .replace(QLatin1String("@ROSTERFILE@"), InOutTable)
        .replace(QLatin1String("@EARLIER@"), QString::fromLatin1(earlierSignature))
        .replace(QLatin1String("@SCHEMA@"), schema)
        .replace(QLatin1String("@LOG@"), schema + QLatin1Char('.') + SqlText::identifier(log))
        .replace(QLatin1String("@ROSTER@"), schema + QLatin1Char('.') + SqlText::identifier(roster));
    // Runs as one script, so the SET LOCAL, the DROP and the CREATE reach the server together.
    server.runScript(sql.toUtf8(), EventLogTable);
}

std::optional<ServerStatusChange> ServerStatusChange::of(const Table& roster)
{
    const std::optional<ServerOffice> office = ServerOffice::of(roster.database().folder());
    if (!office) {
        return std::nullopt;
    }
    std::shared_ptr<PgConnection> connection = PgConnection::to(office->conninfo(), office->schema());
    // Only the current signature is sought, so an office holding only the earlier function also
    // gets none until install is run for it.
    const PgResult found = connection->run("SELECT to_regprocedure('" + signature + "') IS NOT NULL", {}, InOutTable);
    // The server sends booleans as text, "t" for true.
    if (found.bytes(0, 0) != "t") {
        return std::nullopt;
    }
    return ServerStatusChange(std::move(connection));
}

ServerStatusChange::ServerStatusChange(std::shared_ptr<PgConnection> connection) : m_connection(std::move(connection))
{}

bool ServerStatusChange::failedAtHistory(const std::exception& failure)
{
    const auto* engineFailure = dynamic_cast<const EngineError*>(&failure);
    // The function names a failed part by its catalog table name. This therefore matches only
    // while that name equals the history's file name before its dot. Any other exception, or one
    // naming another table, counts as the roster's.
    return engineFailure != nullptr && engineFailure->serverTable() == logTableName();
}

ServerStatusChange::Outcome ServerStatusChange::send(const Change& change) const
{
    const TableDefinition log = eventLogDefinition();
    const TableDefinition roster = inOutDefinition();
    // A BackIn sends its moment in the Time_In field's stored form; every other part uses
    // Time_Out.
    const bool backIn = change.logPart == LogPart::BackIn;
    const PgResult result = m_connection->run(
        "SELECT appended, log_is_long FROM tarnbeck_status_change($1::text, $2::text, $3::text, $4::text, $5::text, "
        "$6::bigint, $7::bigint, $8::boolean, $9::text, $10::boolean, $11::bigint)",
        {QString::fromLatin1(partName(change.logPart)), stored(log, field::Logon, change.person),
         stored(log, backIn ? field::Time_In : field::Time_Out, change.moment),
         stored(roster, field::Situation, change.title), stored(log, field::Job_Site, change.notes), change.logRow,
         change.rosterRow, change.setsReturnTime ? QStringLiteral("true") : QStringLiteral("false"),
         stored(roster, field::Return_Date, change.returnDate),
         change.clearsNotes ? QStringLiteral("true") : QStringLiteral("false"), change.longLog},
        InOutTable);
    // log_is_long is counted only when an absence was appended, long_log is above 0 and the new
    // row's number exceeds it; the count reads at most long_log + 1 rows. For example, with
    // long_log 15000 and a new row numbered 14990, nothing is counted.
    return {result.bytes(0, 0) == "t", result.bytes(0, 1) == "t"};
}

} // namespace tarnbeck
