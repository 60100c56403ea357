// A server office as an administrator sets it up and keeps it: the README's steps followed with
// PostgreSQL's own programs, a backup carried to another server, the server file guarded, and a
// staff member's own status window.

#include "boardsetup/ServerOfficeFixture.h"

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;
using namespace tarnbeck::test::PgTestCluster;

namespace {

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
