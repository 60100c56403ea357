/*
 * Produces the SQL that gives an office's two roles their rights and row-level rules. The script
 * opens with the shared functions the triggers and policies call. It then works through each
 * listed table the office has. Receptionists get every change, and staff get the rule's rights
 * with INSERT limited to the non-AutoInc fields, plus use of the rowid sequence. Each writable
 * table also gets policies and a trigger. The policies decide which rows staff may see and write,
 * and the trigger refuses, with code TB001, changes to another person's row or to a row's name,
 * log-on name or number.
 */
#include "boardsetup/RowRules.h"

#include "boardsetup/OfficeRoles.h"
#include "engine/SqlText.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/WebLinks.h"

namespace tarnbeck::setup::RowRules {

namespace {

using namespace board;

// Whose rows a staff member may change in a table.
enum class Own
{
    Nothing, // read only
    Roster,  // their own row: an UPDATE of it
    History, // the rows of their own name: added or changed
    Link,    // their own phone link: made, changed or ended (and only theirs seen)
};

// fileName is looked up through office.table. staffRights is the comma-separated grant, and own
// picks the policies and trigger.
struct TableRule
{
    QString fileName;
    QString staffRights;
    Own own;
};

const QList<TableRule>& tableRules()
{
    // Choices and BackAt stay read-only for staff and get no row-level security.
    static const QList<TableRule> rules = {
        {InOutTable, QStringLiteral("SELECT, UPDATE"), Own::Roster},
        {EventLogTable, QStringLiteral("SELECT, INSERT, UPDATE"), Own::History},
        {ChoicesTable, QStringLiteral("SELECT"), Own::Nothing},
        {BackAtTable, QStringLiteral("SELECT"), Own::Nothing},
        {WebLinks::TableName, QStringLiteral("SELECT, INSERT, UPDATE, DELETE"), Own::Link},
    };
    return rules;
}

// Doubles each quote, so O'Neil becomes 'O''Neil'. The receptionists' role enters the functions as
// text for pg_has_role, not as an identifier.
QString literal(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The functions the row rules share: whether the session's user may change every row of a table
// (a receptionist, or the table's owner), and whether a name on the history is the user's own.
// Their search path is fixed on the office's schema. A change they refuse raises the office's
// own code TB001, which the programs show as the one reason.
QString sharedFunctions(const QString& schema, const QString& receptionists)
{
    // The search path puts pg_catalog first and pg_temp last. The roster trigger takes OLD's Logon
    // from the session user, and the history checks pass the history's "Logon" to
    // tarnbeck_own_name, which compares it with InOut's EmpName for the session user. The link
    // trigger lets staff touch only "logon" rows whose Person is the session user. A receptionist
    // or the table's owner skips every check.
    return QStringLiteral(R"(
CREATE FUNCTION tarnbeck_changes_anyone(tbl oid) RETURNS boolean LANGUAGE sql STABLE
SET search_path = pg_catalog, @SCHEMA@, pg_temp AS $$
    SELECT pg_has_role(session_user, @RECEPTION@, 'USAGE')
        OR pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = tbl), 'USAGE')
$$;
CREATE FUNCTION tarnbeck_own_name(person text) RETURNS boolean LANGUAGE sql STABLE
SET search_path = pg_catalog, @SCHEMA@, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM "InOut" WHERE lower("Logon") = lower(session_user) AND lower("EmpName") = lower(person))
$$;
CREATE FUNCTION tarnbeck_own_roster_row() RETURNS trigger LANGUAGE plpgsql
SET search_path = pg_catalog, @SCHEMA@, pg_temp AS $$
BEGIN
    IF tarnbeck_changes_anyone(TG_RELID) THEN
        RETURN NEW;
    END IF;
    IF lower(OLD."Logon") IS DISTINCT FROM lower(session_user) THEN
        RAISE EXCEPTION 'Only the receptionists may change another person''s status; you (database user "%") may change your own.', session_user USING ERRCODE = 'TB001';
    END IF;
    IF NEW."EmpName" IS DISTINCT FROM OLD."EmpName" OR NEW."Logon" IS DISTINCT FROM OLD."Logon"
            OR NEW.rowid IS DISTINCT FROM OLD.rowid THEN
        RAISE EXCEPTION 'Only the receptionists may change a name, a log-on name or a row''s number on the board.' USING ERRCODE = 'TB001';
    END IF;
    RETURN NEW;
END
$$;
CREATE FUNCTION tarnbeck_own_history_row() RETURNS trigger LANGUAGE plpgsql
SET search_path = pg_catalog, @SCHEMA@, pg_temp AS $$
BEGIN
    IF tarnbeck_changes_anyone(TG_RELID) THEN
        RETURN NEW;
    END IF;
    IF TG_OP = 'UPDATE' THEN
        IF NEW.rowid IS DISTINCT FROM OLD.rowid THEN
            RAISE EXCEPTION 'Only the receptionists may renumber the history.' USING ERRCODE = 'TB001';
        END IF;
        IF NOT tarnbeck_own_name(OLD."Logon") THEN
            RAISE EXCEPTION 'Only the receptionists may change another person''s history; you (database user "%") may change your own.', session_user USING ERRCODE = 'TB001';
        END IF;
    END IF;
    IF NOT tarnbeck_own_name(NEW."Logon") THEN
        RAISE EXCEPTION 'Only the receptionists may change another person''s history; you (database user "%") may change your own.', session_user USING ERRCODE = 'TB001';
    END IF;
    RETURN NEW;
END
$$;
CREATE FUNCTION tarnbeck_own_link_row() RETURNS trigger LANGUAGE plpgsql
SET search_path = pg_catalog, @SCHEMA@, pg_temp AS $$
BEGIN
    IF tarnbeck_changes_anyone(TG_RELID) THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP IN ('UPDATE', 'DELETE') THEN
        IF OLD."Kind" <> 'logon' OR lower(OLD."Person") IS DISTINCT FROM lower(session_user)
                OR (TG_OP = 'UPDATE' AND NEW.rowid IS DISTINCT FROM OLD.rowid) THEN
            RAISE EXCEPTION 'Only the receptionists may make or end the board''s link or another person''s phone link; you (database user "%") may make your own.', session_user USING ERRCODE = 'TB001';
        END IF;
    END IF;
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        IF NEW."Kind" <> 'logon' OR lower(NEW."Person") IS DISTINCT FROM lower(session_user) THEN
            RAISE EXCEPTION 'Only the receptionists may make or end the board''s link or another person''s phone link; you (database user "%") may make your own.', session_user USING ERRCODE = 'TB001';
        END IF;
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END
$$
)")
        .replace(QLatin1String("@SCHEMA@"), sqlName(schema))
        .replace(QLatin1String("@RECEPTION@"), literal(receptionists));
}

// The row rules of one table for both roles.
QStringList rowRules(const QString& table, Own own, const QString& staff, const QString& receptionists)
{
    // Read-only tables keep their plain SELECT grant and no row rules.
    if (own == Own::Nothing) {
        return {};
    }
    // Row-level security is enabled but not forced, so the table's owner bypasses the policies.
    // The reception policy covers every command and lets receptionists see and write every row.
    QStringList rules{
        QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(table),
        QStringLiteral("CREATE POLICY reception ON %1 TO %2 USING (true) WITH CHECK (true)").arg(table, receptionists),
    };
    const QString roster = QStringLiteral("lower(\"Logon\") = lower(session_user)");
    const QString history = QStringLiteral("tarnbeck_own_name(\"Logon\")");
    const QString link = QStringLiteral("\"Kind\" = 'logon' AND lower(\"Person\") = lower(session_user)");
    switch (own) {
    case Own::Nothing:
        break;
    case Own::Roster:
        // Staff see every roster row. Their UPDATE may aim at any row, but the new row must carry
        // their own log-on, and the trigger also rejects an old row that is not theirs.
        rules << QStringLiteral("CREATE POLICY staff_read ON %1 FOR SELECT TO %2 USING (true)").arg(table, staff)
              << QStringLiteral("CREATE POLICY staff_own ON %1 FOR UPDATE TO %2 USING (true) WITH CHECK (%3)")
                     .arg(table, staff, roster)
              << QStringLiteral("CREATE TRIGGER tarnbeck_own_rows BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                "tarnbeck_own_roster_row()")
                     .arg(table);
        break;
    case Own::History:
        // Staff add only rows whose name is their own and may rewrite any row into one of theirs.
        // The trigger also checks the old row's name on an update.
        rules << QStringLiteral("CREATE POLICY staff_read ON %1 FOR SELECT TO %2 USING (true)").arg(table, staff)
              << QStringLiteral("CREATE POLICY staff_add_own ON %1 FOR INSERT TO %2 WITH CHECK (%3)")
                     .arg(table, staff, history)
              << QStringLiteral("CREATE POLICY staff_own ON %1 FOR UPDATE TO %2 USING (true) WITH CHECK (%3)")
                     .arg(table, staff, history)
              << QStringLiteral("CREATE TRIGGER tarnbeck_own_rows BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE "
                                "FUNCTION tarnbeck_own_history_row()")
                     .arg(table);
        break;
    case Own::Link:
        // One policy for all commands with the same condition both ways, so staff see, make,
        // change and end only their own log-on link.
        rules
            << QStringLiteral("CREATE POLICY staff_own ON %1 TO %2 USING (%3) WITH CHECK (%3)").arg(table, staff, link)
            << QStringLiteral("CREATE TRIGGER tarnbeck_own_rows BEFORE INSERT OR UPDATE OR DELETE ON %1 FOR EACH "
                              "ROW EXECUTE FUNCTION tarnbeck_own_link_row()")
                   .arg(table);
        break;
    }
    return rules;
}

// The staff's rights on a table, the rows they add kept to the fields: the row's own number (and the
// record number made from it) is the database's to give, never theirs to choose. (Changing it is
// refused by the row rules' triggers: the right to change a table must stay whole, as locking the
// table for a change asks for it.)
QString staffRights(const QString& rights, const ServerOffice::CatalogTable& table)
{
    // Example: rights "SELECT, INSERT, UPDATE" on a table with an AutoInc rowid and two other
    // fields give "SELECT, INSERT (first, second), UPDATE". Only INSERT is narrowed to fields.
    QStringList fields;
    for (const FieldDef& field : table.fields) {
        if (field.type != FieldType::AutoInc) {
            fields << SqlText::identifier(field.name);
        }
    }
    const QString columns = QStringLiteral(" (%1)").arg(fields.join(QLatin1String(", ")));
    QStringList granted;
    // Items are split on commas and trimmed, so "SELECT, UPDATE" and "SELECT,UPDATE" give the same
    // result.
    for (const QString& each : rights.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString right = each.trimmed();
        granted << (right == QLatin1String("INSERT") ? right + columns : right);
    }
    return granted.join(QLatin1String(", "));
}

} // namespace

QStringList statements(const ServerOffice& office, const OfficeRoles& roles)
{
    const QString staff = sqlName(roles.staff);
    const QString receptionists = sqlName(roles.receptionists);
    // The shared functions receive the receptionists' raw name, which literal quotes as text. The
    // grants below use the sqlName form.
    QStringList statements{sharedFunctions(office.schema(), roles.receptionists)};
    for (const TableRule& rule : tableRules()) {
        const std::optional<ServerOffice::CatalogTable> found = office.table(rule.fileName);
        // A listed table missing from the office gets no grants and no rules.
        if (!found) {
            continue;
        }
        const QString table = sqlName(found->tableName);
        statements << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2").arg(table, receptionists)
                   << QStringLiteral("GRANT %1 ON %2 TO %3").arg(staffRights(rule.staffRights, *found), table, staff);
        // pg_get_serial_sequence gives the sequence behind rowid, already qualified and quoted, or
        // NULL when rowid has none.
        const PgResult sequence = office.connection().run("SELECT pg_get_serial_sequence($1, 'rowid')",
                                                          {SqlText::identifier(found->tableName)}, rule.fileName);
        if (sequence.rows() > 0 && !sequence.isNull(0, 0)) {
            const QString name = sequence.value(0, 0).toString();
            statements << QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO %2").arg(name, receptionists);
            // Staff need the sequence only where they may insert, which means the history and link
            // tables.
            if (rule.staffRights.contains(QLatin1String("INSERT"))) {
                statements << QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO %2").arg(name, staff);
            }
        }
        // The row rules come after the grants for the same table.
        statements << rowRules(table, rule.own, staff, receptionists);
    }
    return statements;
}

} // namespace tarnbeck::setup::RowRules
