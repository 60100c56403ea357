/*
 * Checks and prepares a PostgreSQL database for a new server office, and sends every query through
 * the office's connection. forOffice settles the two role names. refusal then tests, without
 * changing anything, whether the schema, the database and the roles can take the office. prepare
 * makes the missing schema and roles. finish makes the missing tables and grants the rights, row
 * rules and connect right. The header places prepare and finish inside the office's transaction,
 * with prepare before the tables and finish after them.
 */
#include "boardsetup/OfficeRoles.h"

#include "boardsetup/RowRules.h"
#include "engine/SqlText.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"

namespace tarnbeck::setup {

namespace {

// The label every query passes with, so a server error names the office's set-up.
const QString what = QStringLiteral("the office's set-up");
// Role names are measured in UTF-8 bytes, so a name with non-ASCII letters can be refused while it
// has fewer than 63 characters.
constexpr int longestName = 63; // the server cuts longer names short

PgResult ask(const ServerOffice& office, const QByteArray& sql, const QVariantList& params = {})
{
    return office.connection().run(sql, params, what);
}

// True only when the first cell of the first row reads "t", which is how the server writes a
// boolean true as text. A result with no rows counts as false.
bool yes(const PgResult& result)
{
    return result.rows() > 0 && result.bytes(0, 0) == "t";
}

// Anything a role has or may do beyond an office's own rights: system rights, membership of other
// roles, objects it owns, and rights or row rules that name it in any database of the cluster
// (its right to connect to this database, left by an earlier office set-up, aside).
const QByteArray rightsElsewhere = R"(
SELECT concat_ws('; ',
    CASE WHEN r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR r.rolbypassrls OR r.rolreplication
         THEN 'it has system rights' END,
    (SELECT 'it is a member of ' || string_agg(quote_ident(g.rolname), ', ')
       FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = r.oid),
    (SELECT 'it owns ' || count(*) || ' objects' FROM pg_shdepend d
      WHERE d.refclassid = 'pg_authid'::regclass AND d.refobjid = r.oid AND d.deptype = 'o' HAVING count(*) > 0),
    (SELECT 'it has rights on ' || count(*) || ' objects' FROM pg_shdepend d
      WHERE d.refclassid = 'pg_authid'::regclass AND d.refobjid = r.oid AND d.deptype IN ('a', 'r')
        AND NOT (d.classid = 'pg_database'::regclass
                 AND d.objid = (SELECT oid FROM pg_database WHERE datname = current_database()))
      HAVING count(*) > 0))
FROM pg_roles r WHERE r.rolname = $1
)";

} // namespace

QString sqlName(const QString& name)
{
    return SqlText::typedName(name);
}

// Example: database "acme" in schema "north", with neither role named, gives staff
// "tarnbeck_acme_north" and receptionists "tarnbeck_acme_north_reception". The same database in
// schema "public" gives "tarnbeck_acme" and "tarnbeck_acme_reception".
OfficeRoles OfficeRoles::forOffice(const QString& database, const QString& schema, const QString& group,
                                   const QString& receptionists)
{
    OfficeRoles roles;
    roles.staffNamed = !group.isEmpty();
    roles.receptionistsNamed = !receptionists.isEmpty();
    if (roles.staffNamed) {
        roles.staff = group;
    } else {
        roles.staff = QStringLiteral("tarnbeck_") + database;
        if (schema != QLatin1String(ServerOffice::DefaultSchema)) {
            roles.staff += QLatin1Char('_') + schema;
        }
    }
    roles.receptionists = roles.receptionistsNamed ? receptionists : roles.staff + QStringLiteral("_reception");
    return roles;
}

OfficeServerSetUp::OfficeServerSetUp(const ServerOffice& office, OfficeRoles roles)
    : m_office(office), m_roles(std::move(roles))
{}

QString OfficeServerSetUp::database() const
{
    return ask(m_office, "SELECT current_database()").value(0, 0).toString();
}

bool OfficeServerSetUp::ownsDatabase() const
{
    // Membership of the owning role counts as owning, so a member of a group that owns the
    // database passes.
    return yes(ask(m_office, "SELECT pg_has_role(current_user, datdba, 'MEMBER') FROM pg_database WHERE datname = "
                             "current_database()"));
}

bool OfficeServerSetUp::roleExists(const QString& role) const
{
    return ask(m_office, "SELECT 1 FROM pg_roles WHERE rolname = $1", {role}).rows() > 0;
}

bool OfficeServerSetUp::databaseIsTheOffices() const
{
    // Looks for any table, partitioned table, view, materialized view or foreign table outside the
    // office's schema, leaving out the system and temporary schemas. Finding none means the
    // database is the office's alone.
    return ask(m_office,
               "SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p', "
               "'v', 'm', 'f') AND n.nspname <> $1 AND n.nspname NOT IN ('pg_catalog', 'information_schema', "
               "'pg_toast') AND n.nspname NOT LIKE 'pg_temp%' AND n.nspname NOT LIKE 'pg_toast_temp%' LIMIT 1",
               {m_office.schema()})
               .rows() == 0;
}

// The checks run in this order: the name's length, then whether the role exists, then whether it
// was named, then its rights elsewhere. The first one that fails gives the message.
QString OfficeServerSetUp::roleRefusal(const QString& role, bool named, const QString& option) const
{
    if (role.toUtf8().size() > longestName) {
        return QStringLiteral("The role name \"%1\" is longer than the server's %2 bytes; name a shorter one with %3 "
                              "NAME. Nothing was made.")
            .arg(role)
            .arg(longestName)
            .arg(option);
    }
    if (!roleExists(role)) {
        // A missing role is acceptable when the current user holds CREATEROLE or is a superuser,
        // because prepare makes it.
        if (!yes(ask(m_office, "SELECT rolcreaterole OR rolsuper FROM pg_roles WHERE rolname = current_user"))) {
            return QStringLiteral("The role %1 does not exist, and you may not make roles. Nothing was made. Run "
                                  "boardsetup as a role with CREATEROLE (for example: sudo -u postgres createuser "
                                  "--createrole %2), or have the roles made first.")
                .arg(sqlName(role), m_office.connection().user());
        }
        return {};
    }
    // A role named on the command line is taken as it is, and its other rights are not examined.
    if (named) {
        return {};
    }
    // concat_ws skips the parts that come back NULL, so the text is empty when the role has
    // nothing beyond the office.
    const QString elsewhere = ask(m_office, rightsElsewhere, {role}).value(0, 0).toString();
    if (elsewhere.isEmpty()) {
        return {};
    }
    return QStringLiteral("The role %1 already exists and has rights beyond an office's (%2): every member of the "
                          "office would have them too. Nothing was made. Name the role with %3 %1 if it is meant "
                          "for this office, or another, new one.")
        .arg(sqlName(role), elsewhere, option);
}

// Checks run from the cheapest to the costliest. The roles must differ, the schema must be
// acceptable and empty, public must be the user's database, and then each role is checked.
QString OfficeServerSetUp::refusal() const
{
    const QString schema = m_office.schema();
    const QString db = database();
    // Equal names would make prepare grant the role to itself.
    if (m_roles.staff == m_roles.receptionists) {
        return QStringLiteral("The staff's role and the receptionists' role must differ (both are %1). Nothing was "
                              "made.")
            .arg(sqlName(m_roles.staff));
    }
    // This gives one row when the schema exists. The first column says whether the user belongs to
    // the owner's role, and the second gives the owner's name.
    const PgResult found = ask(m_office,
                               "SELECT pg_has_role(current_user, nspowner, 'MEMBER'), pg_get_userbyid(nspowner) "
                               "FROM pg_namespace WHERE nspname = $1",
                               {schema});
    const bool defaultSchema = schema == QLatin1String(ServerOffice::DefaultSchema);
    // A missing public schema is refused outright. Any other missing schema needs the CREATE right
    // on the database, since prepare makes it.
    if (found.rows() == 0) {
        if (defaultSchema) {
            return QStringLiteral("The database %1 has no schema public. Name the office's schema with --schema NAME. "
                                  "Nothing was made.")
                .arg(db);
        }
        if (!yes(ask(m_office, "SELECT has_database_privilege(current_database(), 'CREATE')"))) {
            return QStringLiteral("You may not make the schema %1 in the database %2. Nothing was made. The "
                                  "database's owner gives the right with: GRANT CREATE ON DATABASE %2 TO %3;")
                .arg(sqlName(schema), sqlName(db), sqlName(m_office.connection().user()));
        }
    } else if (!defaultSchema && found.bytes(0, 0) != "t") {
        // Only a schema of its own must belong to the user. Ownership of public is settled later
        // through the database's owner.
        return QStringLiteral("The schema %1 belongs to %2, not to you: an office lives in a schema of its own. "
                              "Nothing was made. Name a new schema with --schema NAME (boardsetup makes it).")
            .arg(sqlName(schema), found.value(0, 1).toString());
    }
    // An existing schema must hold no relation at all. An office's catalog is refused first, then
    // any other table.
    if (found.rows() > 0) {
        if (m_office.hasCatalog()) {
            return QStringLiteral("The schema %1 of the database %2 already holds an office's tables; nothing was "
                                  "made. Use an empty database, or a schema of its own (--schema NAME), for each "
                                  "office.")
                .arg(sqlName(schema), db);
        }
        // string_agg over no rows gives NULL, which turns into an empty string here, so an empty
        // schema passes.
        const QString others =
            ask(m_office,
                "SELECT string_agg(quote_ident(c.relname), ', ' ORDER BY c.relname) FROM pg_class c JOIN "
                "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relkind IN ('r', 'p', 'v', 'm', "
                "'f')",
                {schema})
                .value(0, 0)
                .toString();
        if (!others.isEmpty()) {
            return QStringLiteral("The schema %1 of the database %2 already holds tables that are not an office's "
                                  "(%3); nothing was made. An office keeps a database to itself, or a schema of its "
                                  "own: name one with --schema NAME (boardsetup makes it).")
                .arg(sqlName(schema), db, others);
        }
    }
    if (defaultSchema && !ownsDatabase()) {
        return QStringLiteral("The database %1 belongs to another role: an office in its schema public is set up by "
                              "the database's owner. Nothing was made. Run boardsetup as its owner, or give the "
                              "office a schema of its own with --schema NAME.")
            .arg(db);
    }
    // The staff role is checked before the receptionists' role, and only the first refusal is
    // returned.
    if (const QString refused = roleRefusal(m_roles.staff, m_roles.staffNamed, QStringLiteral("--group"));
        !refused.isEmpty()) {
        return refused;
    }
    return roleRefusal(m_roles.receptionists, m_roles.receptionistsNamed, QStringLiteral("--receptionists"));
}

// Builds one script and runs it in a single call. The schema is made only when it is not public,
// and roles are made without log-on only when missing. The grant that makes receptionists members
// of staff is always added.
void OfficeServerSetUp::prepare() const
{
    PgConnection& server = m_office.connection();
    const QString schema = sqlName(m_office.schema());
    QStringList statements;
    if (m_office.schema() != QLatin1String(ServerOffice::DefaultSchema)) {
        statements << QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema);
    }
    for (const QString& role : {m_roles.staff, m_roles.receptionists}) {
        if (!roleExists(role)) {
            statements << QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(sqlName(role));
        }
    }
    // The receptionists are staff too: what the staff may, they may.
    statements << QStringLiteral("GRANT %1 TO %2").arg(sqlName(m_roles.staff), sqlName(m_roles.receptionists));
    server.runScript(statements.join(QLatin1String(";\n")).toUtf8(), what);
}

// Tables missing from the office's catalog are made first, so the grants and row rules below find
// them.
QStringList OfficeServerSetUp::finish() const
{
    for (const OfficeTable& table : board::officeTables()) {
        if (!m_office.table(table.fileName())) {
            m_office.createTable(table.definition());
        }
    }
    PgConnection& server = m_office.connection();
    const QString staff = sqlName(m_roles.staff);
    const QString db = sqlName(database());
    QStringList statements{QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(sqlName(m_office.schema()), staff)};
    // Each catalog table is readable by staff, and receptionists read it through their membership
    // of staff.
    for (const QString& catalog : ServerOffice::catalogTables()) {
        statements << QStringLiteral("GRANT SELECT ON %1 TO %2").arg(catalog, staff);
    }
    statements << RowRules::statements(m_office, m_roles);
    QStringList forTheOwner;
    const QStringList connecting{QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(db, staff),
                                 QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(db)};
    // With ownership, CONNECT goes to staff, and PUBLIC loses it only when the database holds
    // nothing but this office. Without ownership nothing about connecting is run here. Only the
    // grant, ended with ";", is handed back for the owner, never the revoke.
    const bool own = databaseIsTheOffices();
    if (ownsDatabase()) {
        statements << connecting.first();
        if (own) {
            statements << connecting.last();
        }
    } else {
        forTheOwner << connecting.first() + QLatin1Char(';');
    }
    server.runScript(statements.join(QLatin1String(";\n")).toUtf8(), what);
    return forTheOwner;
}

} // namespace tarnbeck::setup
