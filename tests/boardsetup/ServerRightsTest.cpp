// The rights of an office on a database server, tried with real roles of the run's cluster the
// way people and outsiders would: staff change their own status, history and phone link and
// nobody else's, whatever program or statement they use; the receptionists change everyone's;
// roles outside the office cannot connect, read, lock or rewrite anything of it; a database that
// holds other tables is refused unless the office gets a schema of its own.

#include "engine/Database.h"
#include "engine/PgConnection.h"
#include "engine/ServerOffice.h"
#include "engine/SqlText.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/LoginNames.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;
using namespace tarnbeck::test::PgTestCluster;

namespace {

// A database of the run's cluster for one test, dropped at its end (before the test's roles go).
class ScratchDatabase
{
public:
    ScratchDatabase() : m_conninfo(createDatabase()) {}
    ~ScratchDatabase() { dropDatabase(m_conninfo); }
    const QString& conninfo() const { return m_conninfo; }
    QString name() const { return databaseOf(m_conninfo); }

private:
    QString m_conninfo;
};

ProgramOutcome runAsRole(const QString& program, const QString& folder, const QString& role,
                         const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGUSER"), role);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.closeWriteChannel();
    return finishProgram(process);
}

ProgramOutcome boardsetup(const QStringList& arguments)
{
    return runAsRole(QStringLiteral(TARNBECK_BOARDSETUP), QDir::tempPath(), QStringLiteral("tarnbeck"), arguments);
}

ProgramOutcome boardctlAs(const QString& folder, const QString& role, const QStringList& arguments)
{
    return runAsRole(QStringLiteral(TARNBECK_BOARDCTL), folder, role, arguments);
}

// The GRANT lines boardsetup printed, in order (staff first, then the receptionists), for `person`.
QStringList printedGrants(const QString& out, const QString& person)
{
    QStringList grants;
    static const QRegularExpression line(QStringLiteral("^  (GRANT \\S+ TO) their_user_name;$"),
                                         QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(out); match.hasNext();) {
        grants << match.next().captured(1) + QLatin1Char(' ') + person;
    }
    return grants;
}

// Adds a person to the roster as the office's owner.
void addPerson(const QString& folder, const QString& name, const QString& logon)
{
    Database database(folder);
    Table roster(database, InOutTable);
    roster.open();
    roster.append();
    roster.setValue(field::EmpName, name);
    roster.setValue(field::Logon, logon);
    roster.setValue(field::Situation, QStringLiteral("In"));
    roster.post();
}

QString valueAsOwner(const QString& conninfo, const QString& sql)
{
    const SqlOutcome outcome = runAs(conninfo, QStringLiteral("tarnbeck"), sql);
    EXPECT_TRUE(outcome.ok) << sql.toStdString() << ": " << outcome.error.toStdString();
    return outcome.values.value(0);
}

QString statusOf(const QString& conninfo, const QString& name, const QString& schema = QStringLiteral("public"))
{
    return valueAsOwner(
        conninfo, QStringLiteral("SELECT \"Situation\" FROM %1.\"InOut\" WHERE \"EmpName\" = '%2'").arg(schema, name));
}

// Every row of the office's tables, as the owner reads them: whether anything changed. (The
// catalog's change stamps are left out: a statement that changed no row may still count as a
// change, which only makes the boards read again.)
QString everything(const QString& conninfo, const QString& schema = QStringLiteral("public"))
{
    QStringList rows;
    for (const char* table : {"InOut", "EventLog", "Choices", "BackAt", "WebLinks", "tarnbeck_indexes"}) {
        rows << valueAsOwner(conninfo, QStringLiteral("SELECT string_agg(t::text, '|' ORDER BY t::text) FROM %1.%2 t")
                                           .arg(schema, SqlText::identifier(QString::fromLatin1(table))));
    }
    rows << valueAsOwner(conninfo,
                         QStringLiteral("SELECT string_agg(concat_ws(',', id, file_name, table_name, fields), "
                                        "'|' ORDER BY id) FROM %1.tarnbeck_tables")
                             .arg(schema));
    return rows.join(QLatin1Char('\n'));
}

// The office's folder from now on names no user: each program acts as its own PGUSER.
void nameNoUser(const QString& folder, const QString& conninfo, const QString& schema = QString())
{
    ServerOffice::writeServerFile(folder, asUser(conninfo, QString()), schema);
}

class ServerRights : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!available()) {
            GTEST_SKIP() << "No PostgreSQL cluster for this run";
        }
    }
};

// Staff change their own status, history and phone link and nothing of anyone else's, whether
// through boardctl or through their own statements, each refusal said as one; the receptionists
// change everyone's; nobody but the owner writes the catalog.
TEST_F(ServerRights, StaffChangeOnlyTheirOwnRowsAndTheReceptionistsEveryones)
{
    const TestRole anna(QStringLiteral("anna")), bob(QStringLiteral("bob")), rita(QStringLiteral("rita"));
    const ScratchDatabase db;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const ProgramOutcome made = boardsetup({"--server", db.conninfo(), folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains(QStringLiteral("GRANT tarnbeck_%1 TO their_user_name").arg(db.name())))
        << made.out.toStdString();
    // The grants as boardsetup prints them, run as the database's owner.
    for (const auto& [person, which] : {std::pair{anna.name(), 0}, {bob.name(), 0}, {rita.name(), 1}}) {
        const QStringList grants = printedGrants(made.out, person);
        ASSERT_EQ(grants.size(), 2) << made.out.toStdString();
        runAsOwner(db.conninfo(), grants.at(which));
    }
    addPerson(folder, QStringLiteral("Anna"), anna.name().toUpper()); // log-on names match without regard to case
    addPerson(folder, QStringLiteral("Bob"), bob.name());
    addPerson(folder, QStringLiteral("Rita"), rita.name());
    nameNoUser(folder, db.conninfo());
    ASSERT_EQ(boardctlAs(folder, bob.name(), {"set", "Bob", "Lunch"}).exitCode, 0);
    ASSERT_EQ(boardctlAs(folder, bob.name(), {"web-link", "Bob", "--no-qr"}).exitCode, 0);
    const QString before = everything(db.conninfo());

    // Each refused, the reason said where the program passes the server's on.
    for (const auto& [command, reason] : std::initializer_list<std::pair<QStringList, bool>>{
             {{"set", "Bob", "In Meeting"}, true},
             {{"in", "Bob"}, false},
             {{"web-link", "Bob", "--no-qr"}, true},
             {{"web-link", "Bob", "--revoke"}, false}, // another person's link is not even seen
             {{"board-link", "--no-qr"}, true}}) {
        const ProgramOutcome refused = boardctlAs(folder, anna.name(), command);
        EXPECT_NE(refused.exitCode, 0) << command.join(' ').toStdString() << ": " << refused.out.toStdString();
        if (reason) {
            EXPECT_TRUE(refused.err.contains(QStringLiteral("Only the receptionists")))
                << command.join(' ').toStdString() << ": " << refused.err.toStdString();
        }
    }
    const QString bobsName = QStringLiteral("'Bob'");
    for (const QString& sql : {
             QStringLiteral("UPDATE \"InOut\" SET \"Situation\" = 'Meeting' WHERE \"EmpName\" = 'Bob'"),
             QStringLiteral("UPDATE \"InOut\" SET \"Situation\" = 'Meeting'"),
             QStringLiteral("UPDATE \"InOut\" SET \"EmpName\" = 'Bob' WHERE \"EmpName\" = 'Anna'"),
             QStringLiteral("UPDATE \"InOut\" SET \"Logon\" = '%1' WHERE \"EmpName\" = 'Anna'").arg(bob.name()),
             QStringLiteral("DELETE FROM \"InOut\""),
             QStringLiteral("INSERT INTO \"InOut\" (\"EmpName\") VALUES ('Mallory')"),
             QStringLiteral("INSERT INTO \"EventLog\" (\"Logon\", \"Situation\") VALUES (%1, 'Lunch')").arg(bobsName),
             QStringLiteral("UPDATE \"EventLog\" SET \"Time_In\" = '2026-01-01 10:00' WHERE \"Logon\" = %1")
                 .arg(bobsName),
             QStringLiteral("UPDATE \"EventLog\" SET \"Logon\" = 'Anna'"),
             QStringLiteral("DELETE FROM \"EventLog\""),
             QStringLiteral("UPDATE \"Choices\" SET \"EventName\" = 'Gone'"),
             QStringLiteral("DELETE FROM \"BackAt\""),
             QStringLiteral(
                 "INSERT INTO \"WebLinks\" (\"Kind\", \"Person\", \"SecretHash\") VALUES ('logon', '%1', 'x')")
                 .arg(bob.name()),
             QStringLiteral(
                 "INSERT INTO \"WebLinks\" (\"Kind\", \"Person\", \"SecretHash\") VALUES ('board', '', 'x')"),
             QStringLiteral("UPDATE tarnbeck_tables SET stamp = 0"),
             QStringLiteral("DELETE FROM tarnbeck_tables"),
             QStringLiteral("INSERT INTO tarnbeck_indexes VALUES ('a', 'b', 'c')"),
             QStringLiteral("DROP TABLE \"InOut\""),
             QStringLiteral("ALTER TABLE \"InOut\" DISABLE TRIGGER USER"),
             QStringLiteral("LOCK TABLE \"Choices\" IN SHARE ROW EXCLUSIVE MODE"),
         }) {
        const SqlOutcome outcome = runAs(db.conninfo(), anna.name(), sql);
        EXPECT_TRUE(outcome.connected) << outcome.error.toStdString();
        EXPECT_FALSE(outcome.ok) << sql.toStdString() << " was let through, changing " << outcome.changed;
    }
    const SqlOutcome unseen = runAs(db.conninfo(), anna.name(), QStringLiteral("DELETE FROM \"WebLinks\""));
    EXPECT_TRUE(unseen.ok) << unseen.error.toStdString();
    EXPECT_EQ(unseen.changed, 0) << "another person's link is not even seen";
    EXPECT_EQ(everything(db.conninfo()), before) << "nothing of anyone else's was changed";
    EXPECT_EQ(statusOf(db.conninfo(), QStringLiteral("Bob")), QStringLiteral("Lunch"));

    const ProgramOutcome own = boardctlAs(folder, anna.name(), {"set", "Anna", "In Meeting"});
    EXPECT_EQ(own.exitCode, 0) << own.err.toStdString();
    EXPECT_EQ(statusOf(db.conninfo(), QStringLiteral("Anna")), QStringLiteral("In Meeting"));
    EXPECT_EQ(boardctlAs(folder, anna.name(), {"in", "Anna"}).exitCode, 0);
    EXPECT_EQ(valueAsOwner(db.conninfo(),
                           "SELECT count(*) FROM \"EventLog\" WHERE \"Logon\" = 'Anna' AND \"Time_In\" IS NOT NULL"),
              QStringLiteral("1"))
        << "her own absence was closed";
    const ProgramOutcome ownLink = boardctlAs(folder, anna.name(), {"web-link", "Anna", "--no-qr"});
    EXPECT_EQ(ownLink.exitCode, 0) << ownLink.err.toStdString();

    const ProgramOutcome receptionist = boardctlAs(folder, rita.name(), {"set", "Bob", "In Meeting"});
    EXPECT_EQ(receptionist.exitCode, 0) << receptionist.err.toStdString();
    EXPECT_EQ(statusOf(db.conninfo(), QStringLiteral("Bob")), QStringLiteral("In Meeting"));
    EXPECT_EQ(boardctlAs(folder, rita.name(), {"web-link", "Bob", "--no-qr"}).exitCode, 0);
    EXPECT_EQ(boardctlAs(folder, rita.name(), {"person", "add", "Carl", "--login", "carl"}).exitCode, 0);
}

// A staff member's own status window (myboard), whose database role is their log-on name, shows
// no box and changes their own status.
TEST_F(ServerRights, AStaffMemberUsesTheirOwnStatusWindow)
{
    const QString me = LoginNames::loggedOnUserName(); // the database role libpq takes by default
    runAs(adminConninfo(), QStringLiteral("tarnbeck"),
          QStringLiteral("CREATE ROLE %1 LOGIN").arg(SqlText::identifier(me)));
    const ScratchDatabase db;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const ProgramOutcome made = boardsetup({"--server", db.conninfo(), folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const SqlOutcome granted =
        runAs(db.conninfo(), QStringLiteral("tarnbeck"), printedGrants(made.out, SqlText::identifier(me)).value(0));
    ASSERT_TRUE(granted.ok) << granted.error.toStdString();
    addPerson(folder, QStringLiteral("Me"), me.toUpper()); // as the status window finds its person
    addPerson(folder, QStringLiteral("Bob"), QStringLiteral("bob"));
    nameNoUser(folder, db.conninfo()); // the window connects as its own log-on name

    Worker own(QStringList{folder}, [](QProcess& process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PGUSER"));
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(TARNBECK_INDIVIDUAL));
    });
    ASSERT_TRUE(own.waitReady()) << own.errors().toStdString();
    constexpr int LunchButton = 1;
    ASSERT_TRUE(own.ask({"event", QString::number(LunchButton)}));
    EXPECT_EQ(own.end(), 0) << "no box was shown: " << own.errors().toStdString();
    EXPECT_EQ(statusOf(db.conninfo(), QStringLiteral("Me")), QStringLiteral("Lunch"));
    EXPECT_EQ(statusOf(db.conninfo(), QStringLiteral("Bob")), QStringLiteral("In"));
}

// Roles outside an office cannot connect to its database, not even another office's members;
// each office gets a group of its own; a role that already has rights elsewhere is not taken as
// an office's group unless named on purpose; a read that the server refuses says which right is
// missing and the GRANT that gives it.
TEST_F(ServerRights, OutsidersAndOtherOfficesStayOut)
{
    const TestRole outsider(QStringLiteral("outsider")), anna(QStringLiteral("anna")), carl(QStringLiteral("carl")),
        reader(QStringLiteral("reader"));
    const ScratchDatabase first, second, third;
    QTemporaryDir dir;
    const ProgramOutcome one = boardsetup({"--server", first.conninfo(), dir.filePath("one")});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    const ProgramOutcome two = boardsetup({"--server", second.conninfo(), dir.filePath("two")});
    ASSERT_EQ(two.exitCode, 0) << two.err.toStdString();
    runAsOwner(first.conninfo(), printedGrants(one.out, anna.name()).value(0));
    runAsOwner(second.conninfo(), printedGrants(two.out, carl.name()).value(0));
    EXPECT_NE(printedGrants(one.out, "x"), printedGrants(two.out, "x")) << "each office has roles of its own";

    const SqlOutcome member = runAs(first.conninfo(), anna.name(), QStringLiteral("SELECT count(*) FROM \"InOut\""));
    EXPECT_TRUE(member.ok) << member.error.toStdString();
    for (const QString& role : {outsider.name(), carl.name()}) {
        const SqlOutcome refused = runAs(first.conninfo(), role, QStringLiteral("SELECT 1"));
        EXPECT_FALSE(refused.connected) << role.toStdString() << " reached the first office's database";
        EXPECT_TRUE(refused.error.contains(QStringLiteral("permission denied"))) << refused.error.toStdString();
    }

    // A role of the same name as the third office's default group, with a right in the first.
    const QString taken = QStringLiteral("tarnbeck_") + third.name();
    runAsOwner(first.conninfo(), QStringLiteral("CREATE ROLE %1 NOLOGIN; GRANT SELECT ON \"InOut\" TO %1").arg(taken));
    const QString folder = dir.filePath(QStringLiteral("three"));
    const ProgramOutcome refused = boardsetup({"--server", third.conninfo(), folder});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("has rights beyond an office's"))) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing was made in the folder";
    EXPECT_EQ(valueAsOwner(third.conninfo(), "SELECT count(*) FROM pg_class WHERE relname = 'tarnbeck_tables'"),
              QStringLiteral("0"));
    const ProgramOutcome named = boardsetup({"--server", third.conninfo(), "--group", taken, folder});
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();

    // Allowed in, but without the right to read the catalog.
    runAsOwner(first.conninfo(), QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(first.name(), reader.name()));
    nameNoUser(dir.filePath("one"), first.conninfo());
    const ProgramOutcome unread = boardctlAs(dir.filePath("one"), reader.name(), {"list"});
    EXPECT_NE(unread.exitCode, 0);
    EXPECT_TRUE(unread.err.contains(QStringLiteral("may not read the office's catalog"))) << unread.err.toStdString();
    EXPECT_TRUE(unread.err.contains(QStringLiteral("GRANT tarnbeck_%1 TO %2;").arg(first.name(), reader.name())))
        << unread.err.toStdString();
}

// A database whose schema public already holds another application's table is refused, making
// nothing; with a schema of its own the office is made beside it and none of its roles may read
// the other table; a role of that application, which may connect to the shared database, can
// neither lock the office's tables nor, by holding the programs' lock keys, stop a status change.
TEST_F(ServerRights, AnotherApplicationsTablesAreRefusedAndNeverGranted)
{
    const TestRole anna(QStringLiteral("anna")), hr(QStringLiteral("hr"));
    const ScratchDatabase db;
    runAsOwner(db.conninfo(), QStringLiteral("CREATE TABLE payroll (name text, salary integer); INSERT INTO payroll "
                                             "VALUES ('Anna', 1000); GRANT SELECT, UPDATE ON payroll TO %1")
                                  .arg(hr.name()));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const ProgramOutcome refused = boardsetup({"--server", db.conninfo(), folder});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("payroll")) && refused.err.contains(QStringLiteral("--schema")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(
        valueAsOwner(db.conninfo(),
                     QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname LIKE 'tarnbeck_%1%'").arg(db.name())),
        QStringLiteral("0"))
        << "no role was made";

    const ProgramOutcome made = boardsetup({"--server", db.conninfo(), "--schema", "office", folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains(QStringLiteral("GRANT tarnbeck_%1_office TO").arg(db.name())))
        << made.out.toStdString();
    const QStringList grants = printedGrants(made.out, anna.name());
    ASSERT_EQ(grants.size(), 2);
    runAsOwner(db.conninfo(), grants.at(0));
    addPerson(folder, QStringLiteral("Anna"), anna.name());
    nameNoUser(folder, db.conninfo(), QStringLiteral("office"));
    for (const QString& sql :
         {QStringLiteral("SELECT * FROM public.payroll"), QStringLiteral("UPDATE public.payroll SET salary = 1")}) {
        const SqlOutcome outcome = runAs(db.conninfo(), anna.name(), sql);
        EXPECT_FALSE(outcome.ok) << sql.toStdString();
    }

    // The other application's role holds every key the programs ever used, and tries the tables.
    const QString quotedRoster = QStringLiteral("office.\"InOut\"");
    PGconn* holder = PQconnectdb(asUser(db.conninfo(), hr.name()).toUtf8().constData());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK) << PQerrorMessage(holder);
    const QString rosterOid =
        valueAsOwner(db.conninfo(), QStringLiteral("SELECT '%1'::regclass::oid").arg(quotedRoster));
    const QByteArray grab = QStringLiteral("SELECT pg_advisory_lock(%1::bigint); SELECT pg_advisory_lock(%2, id) FROM "
                                           "generate_series(1, 10) id; SELECT pg_advisory_lock(%3, id) FROM "
                                           "generate_series(1, 10) id")
                                .arg(PgKeys::openKey(rosterOid.toUInt()))
                                .arg(0x54424B00)
                                .arg(0x54424B01)
                                .toUtf8();
    PGresult* grabbed = PQexec(holder, grab.constData());
    EXPECT_EQ(PQresultStatus(grabbed), PGRES_TUPLES_OK) << PQerrorMessage(holder);
    PQclear(grabbed);
    const SqlOutcome locked =
        runAs(db.conninfo(), hr.name(), QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(quotedRoster));
    EXPECT_FALSE(locked.ok) << "an outsider locked the roster";

    const ProgramOutcome changed = boardctlAs(folder, anna.name(), {"set", "Anna", "Lunch"});
    EXPECT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_EQ(statusOf(db.conninfo(), QStringLiteral("Anna"), QStringLiteral("office")), QStringLiteral("Lunch"));
    PQfinish(holder);
}

// boardsetup on a folder whose server file names a server that cannot be reached refuses before
// it changes anything of the folder; boardctl check on a server office reports a server file
// that others than its owner may write, and not the folder's own files.
TEST_F(ServerRights, TheServerFileIsGuardedAndARefusalChangesNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    ServerOffice::writeServerFile(folder, QStringLiteral("host=%1/nowhere port=5439 dbname=none").arg(dir.path()));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    const ProgramOutcome refused = boardsetup({folder});
    EXPECT_EQ(refused.exitCode, 1);
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u) << "the folder's mode is as it was";

    const ScratchDatabase db;
    QTemporaryDir office;
    const QString made = office.filePath(QStringLiteral("office"));
    ASSERT_EQ(boardsetup({"--server", db.conninfo(), made}).exitCode, 0);
    const ProgramOutcome healthy = boardctlAs(made, QStringLiteral("tarnbeck"), {"check"});
    EXPECT_FALSE(healthy.out.contains(QStringLiteral("PROBLEM"))) << healthy.out.toStdString();
    QFile(made + QStringLiteral("/Office.server"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther);
    const ProgramOutcome writable = boardctlAs(made, QStringLiteral("tarnbeck"), {"check"});
    EXPECT_NE(writable.exitCode, 0);
    EXPECT_TRUE(writable.out.contains(QStringLiteral("PROBLEM  Office.server: may be written by others")))
        << writable.out.toStdString();
}

// PostgreSQL's own programs (createuser, pg_dump, ...), as the README's steps run them; empty
// when they are not installed.
QString postgresTool(const QString& name)
{
    QStringList found = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(found.value(found.size() - 1), name);
    return found.isEmpty() || !QFileInfo(path).isExecutable() ? QString() : path;
}

// Runs one of PostgreSQL's programs against the cluster of `conninfo`, as `role`.
ProgramOutcome postgres(const QString& name, const QString& conninfo, const QString& role, QStringList arguments)
{
    const QString host = conninfo.section(QStringLiteral("host="), 1).section(QLatin1Char(' '), 0, 0);
    arguments = QStringList{"-h", host, "-p", "5439", "-U", role} + arguments;
    return runAsRole(postgresTool(name), QDir::tempPath(), role, arguments);
}

// The README's set-up, followed step by step with PostgreSQL's own programs and a role that is
// no superuser, gives an office whose people, receptionist and web server each do what they may;
// its backup, restored on another server with the roles, is the same office once Office.server
// names the new server, closed to outsiders there too.
TEST_F(ServerRights, TheReadmesStepsMakeAnOfficeThatABackupCarriesToAnotherServer)
{
    if (postgresTool(QStringLiteral("pg_restore")).isEmpty()) {
        GTEST_SKIP() << "PostgreSQL's programs are not installed";
    }
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString frontdesk = QStringLiteral("frontdesk_") + suffix, alice = QStringLiteral("alice_") + suffix,
                  rita = QStringLiteral("rita_") + suffix, web = QStringLiteral("boardweb_") + suffix,
                  database = QStringLiteral("office_") + suffix;
    const QString admin = adminConninfo();
    const QString owner = QStringLiteral("tarnbeck"); // the cluster's superuser, as "sudo -u postgres"
    ASSERT_EQ(postgres("createuser", admin, owner, {"--createrole", frontdesk}).exitCode, 0);
    ASSERT_EQ(postgres("createdb", admin, owner, {"--owner", frontdesk, database}).exitCode, 0);
    for (const QString& person : {alice, rita, web}) {
        ASSERT_EQ(postgres("createuser", admin, owner, {person}).exitCode, 0);
    }
    const QString conninfo = asUser(admin, QString()).replace(QStringLiteral("dbname=postgres"), "dbname=" + database);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const ProgramOutcome made =
        runAsRole(QStringLiteral(TARNBECK_BOARDSETUP), dir.path(), frontdesk, {"--server", conninfo, folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    for (const auto& [person, which] : {std::pair{alice, 0}, {rita, 1}, {web, 1}}) {
        const SqlOutcome granted = runAs(conninfo, frontdesk, printedGrants(made.out, person).value(which));
        ASSERT_TRUE(granted.ok) << granted.error.toStdString();
    }
    ASSERT_EQ(boardctlAs(folder, rita, {"person", "add", "Alice", "--login", alice}).exitCode, 0);
    EXPECT_EQ(boardctlAs(folder, alice, {"set", "Alice", "Lunch"}).exitCode, 0);
    EXPECT_EQ(boardctlAs(folder, web, {"set", "Alice", "In Meeting"}).exitCode, 0) << "the web server changes anyone's";
    const ProgramOutcome checked = runAsRole(QStringLiteral(TARNBECK_BOARDSETUP), folder, alice, {"--check", folder});
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("rights: ok"))) << checked.out.toStdString();

    const QString dump = dir.filePath(QStringLiteral("office.dump")), roles = dir.filePath(QStringLiteral("roles.sql"));
    ASSERT_EQ(postgres("pg_dump", conninfo, frontdesk, {"-Fc", "-f", dump, database}).exitCode, 0);
    ASSERT_EQ(postgres("pg_dumpall", admin, owner, {"--roles-only", "-f", roles}).exitCode, 0);
    runAs(admin, owner, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database)); // the old server is gone

    const OwnCluster newServer;
    if (!newServer.started()) {
        GTEST_SKIP() << "a second cluster did not start";
    }
    QFile rolesFile(roles);
    ASSERT_TRUE(rolesFile.open(QIODevice::ReadOnly));
    for (const QString& statement : QString::fromUtf8(rolesFile.readAll()).split(QStringLiteral(";\n"))) {
        runAs(newServer.conninfo(), owner, statement); // as psql -f: a role already there is left
    }
    const ProgramOutcome restored =
        postgres("pg_restore", newServer.conninfo(), owner, {"--create", "-d", "postgres", dump});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    const QString moved = asUser(newServer.conninfo(database), QString());
    ServerOffice::writeServerFile(folder, moved);

    const ProgramOutcome listed = boardctlAs(folder, alice, {"list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(QStringLiteral("In Meeting"))) << listed.out.toStdString();
    EXPECT_EQ(boardctlAs(folder, alice, {"set", "Alice", "In"}).exitCode, 0);
    const ProgramOutcome refused = boardctlAs(folder, alice, {"board-link", "--no-qr"});
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Only the receptionists"))) << refused.err.toStdString();
    runAs(newServer.conninfo(), owner, QStringLiteral("CREATE ROLE outsider LOGIN"));
    EXPECT_FALSE(runAs(moved, QStringLiteral("outsider"), QStringLiteral("SELECT 1")).connected)
        << "the database's rights came with it";
}

} // namespace
