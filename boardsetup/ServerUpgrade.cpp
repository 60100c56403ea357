/*
 * Brings a server office's history table up to its one-open-absence rule. A single transaction
 * locks the table, closes older open absences, adds the unique-while-empty rule and installs
 * ServerStatusChange, so a failure leaves the table unchanged. Both the upgrade command and the
 * move into a server call bringRulesUpToDate.
 */
#include "boardsetup/ServerUpgrade.h"

#include "engine/EngineError.h"
#include "engine/SqlText.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/ServerStatusChange.h"

#include <QSet>

namespace tarnbeck::setup {

using namespace board;

namespace {

// Closes every open absence of a person but the newest, at the moment the person's next absence
// began (its own time out when no later one has a time); answers the name of each row closed.
QByteArray mendSql(const QString& table)
{
    // The same predicate as the unique-while-empty rule, so the rows closed are exactly those that
    // rule would refuse. Suppose one person has open rows 3, 7 and 9. Row 9 is newest and stays
    // open. Row 3 takes the time out of the first later row of that person whose time out is set,
    // then its own time out, then the current local time.
    const QString open = ServerOffice::uniqueWhileEmptyPredicate(eventLogDefinition());
    const QString log = SqlText::identifier(table);
    const QString name = SqlText::identifier(field::Logon);
    const QString out = SqlText::identifier(field::Time_Out);
    const QString in = SqlText::identifier(field::Time_In);
    return QStringLiteral(
               "WITH open_rows AS (SELECT rowid, %2, row_number() OVER (PARTITION BY %2 ORDER BY rowid DESC) AS "
               "newer FROM %1 WHERE %5), "
               "closing AS (SELECT o.rowid, (SELECT n.%3 FROM %1 n WHERE n.%2 = o.%2 AND n.rowid > o.rowid AND "
               "n.%3 <> '' ORDER BY n.rowid LIMIT 1) AS next_out FROM open_rows o WHERE o.newer > 1) "
               "UPDATE %1 e SET %4 = COALESCE(c.next_out, NULLIF(e.%3, ''), "
               "to_char(localtimestamp(0), 'YYYY-MM-DD\"T\"HH24:MI:SS')) FROM closing c WHERE e.rowid = c.rowid "
               "RETURNING e.%2")
        .arg(log, name, out, in, open)
        .toUtf8();
}

} // namespace

MendedAbsences bringRulesUpToDate(const ServerOffice& office)
{
    const std::optional<ServerOffice::CatalogTable> log = office.table(EventLogTable);
    if (!log) {
        throw EngineError(
            QStringLiteral("The database of the office \"%1\" holds no table %2.").arg(office.folder(), EventLogTable),
            EngineError::Kind::MissingFile);
    }
    PgConnection& server = office.connection();
    const QString what = EventLogTable;
    MendedAbsences mended;
    // This lock mode conflicts with the row locks that inserts and updates take. No other
    // transaction can add an open absence between the mending and the rule.
    server.begin(what, "LOCK TABLE " + SqlText::identifier(log->tableName).toUtf8() + " IN SHARE ROW EXCLUSIVE MODE");
    try {
        const PgResult closed = server.run(mendSql(log->tableName), {}, what);
        QSet<QString> people;
        for (int row = 0; row < closed.rows(); ++row) {
            people.insert(closed.value(row, 0).toString());
        }
        // Counts rows and distinct names: three rows closed for two people gives {3, 2}.
        mended = {closed.rows(), int(people.size())};
        // A rule already there is left as it is, without the server's notice saying so.
        server.runScript("SET LOCAL client_min_messages = warning; " +
                             ServerOffice::uniqueWhileEmptyStatement(log->tableName, eventLogDefinition()).toUtf8(),
                         what);
        ServerStatusChange::install(office);
        server.commit(what);
    } catch (...) {
        server.rollback();
        throw;
    }
    return mended;
}

QString describe(const MendedAbsences& mended)
{
    // An empty string when nothing was closed, so callers that stream it print nothing.
    if (mended.closed == 0) {
        return {};
    }
    return QStringLiteral("Closed %1 older open absence(s) of %2 person(s), each at the start of that person's next "
                          "absence.\n")
        .arg(mended.closed)
        .arg(mended.people);
}

int upgradeServerOffice(const QString& folder, const Streams& streams)
{
    try {
        const std::optional<ServerOffice> office = ServerOffice::of(folder);
        if (!office) {
            streams.err << "boardsetup: the folder " << folder << " names no database server (no "
                        << ServerOffice::FileName << "); an office folder's tables need no upgrade.\n";
            return 1;
        }
        streams.out << describe(bringRulesUpToDate(*office));
        streams.out << "The history log of the office " << folder
                    << " keeps at most one open absence per person. The office is up to date.\n";
    } catch (const EngineError& error) {
        streams.err << "boardsetup: " << error.message() << "\nNothing was changed.";
        // A ReadOnly error adds a hint to run the upgrade as the owner of the office's database.
        if (error.kind() == EngineError::Kind::ReadOnly) {
            streams.err << " Run boardsetup --upgrade as the owner of the office's database.";
        }
        streams.err << "\n";
        return 1;
    }
    return 0;
}

} // namespace tarnbeck::setup
