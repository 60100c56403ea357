// The rights of an office on a database server, tried with real roles of the run's cluster the
// way people and outsiders would: staff change their own status, history and phone link and
// nobody else's, whatever program or statement they use; the receptionists change everyone's;
// roles outside the office cannot connect, read, lock or rewrite anything of it; a database that
// holds other tables is refused unless the office gets a schema of its own.

#include "boardsetup/ServerOfficeFixture.h"

using namespace tarnbeck;
using namespace tarnbeck::board;
using namespace tarnbeck::test;
using namespace tarnbeck::test::PgTestCluster;

namespace {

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
    const ProgramOutcome bobAway = boardctlAs(folder, bob.name(), {"set", "Bob", "Lunch"});
    ASSERT_EQ(bobAway.exitCode, 0) << bobAway.err.toStdString();
    ASSERT_EQ(boardctlAs(folder, bob.name(), {"web-link", "Bob", "--no-qr"}).exitCode, 0);
    const QString before = everything(db.conninfo());

    // Each refused, the reason said where the program passes the server's on.
    for (const auto& [command, reason] : std::initializer_list<std::pair<QStringList, bool>>{
             {{"set", "Bob", "In Meeting"}, true},
             {{"in", "Bob"}, true},
             {{"web-link", "Bob", "--no-qr"}, true},
             {{"web-link", "Bob", "--revoke"}, false}, // another person's link is not even seen
             {{"board-link", "--no-qr"}, true}}) {
        const ProgramOutcome refused = boardctlAs(folder, anna.name(), command);
        EXPECT_NE(refused.exitCode, 0) << command.join(' ').toStdString() << ": " << refused.out.toStdString();
        if (reason) {
            EXPECT_TRUE(refused.err.contains(QStringLiteral("Only the receptionists")))
                << command.join(' ').toStdString() << ": " << refused.err.toStdString();
            EXPECT_FALSE(refused.err.contains(QStringLiteral("could not be")))
                << "a refusal is not reported as a damaged table: " << refused.err.toStdString();
        }
    }
    const QString bobsName = QStringLiteral("'Bob'");
    for (const QString& sql : {
             QStringLiteral("UPDATE \"InOut\" SET \"Situation\" = 'Meeting' WHERE \"EmpName\" = 'Bob'"),
             QStringLiteral("UPDATE \"InOut\" SET \"Situation\" = 'Meeting'"),
             QStringLiteral("UPDATE \"InOut\" SET \"EmpName\" = 'Bob' WHERE \"EmpName\" = 'Anna'"),
             QStringLiteral("UPDATE \"InOut\" SET \"Logon\" = '%1' WHERE \"EmpName\" = 'Anna'").arg(bob.name()),
             QStringLiteral("DELETE FROM \"InOut\""),
             // the row's own number is the database's, even on one's own row or a row one may add
             QStringLiteral("UPDATE \"InOut\" SET rowid = rowid + 1000 WHERE \"EmpName\" = 'Anna'"),
             QStringLiteral("INSERT INTO \"EventLog\" (rowid, \"Logon\", \"Situation\") VALUES (9, 'Anna', 'Lunch')"),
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
    EXPECT_EQ(
        PgTestCluster::valueAsOwner(
            db.conninfo(), "SELECT count(*) FROM \"EventLog\" WHERE \"Logon\" = 'Anna' AND \"Time_In\" IS NOT NULL"),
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
    EXPECT_EQ(PgTestCluster::valueAsOwner(third.conninfo(),
                                          "SELECT count(*) FROM pg_class WHERE relname = 'tarnbeck_tables'"),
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
    // A member whose group lost the right to read one table.
    runAsOwner(first.conninfo(), QStringLiteral("REVOKE SELECT ON \"Choices\" FROM tarnbeck_%1").arg(first.name()));
    const ProgramOutcome lost = boardctlAs(dir.filePath("one"), anna.name(), {"check"});
    EXPECT_NE(lost.exitCode, 0);
    EXPECT_TRUE(lost.out.contains(QStringLiteral("may not read the table Choices.dat")) &&
                lost.out.contains(QStringLiteral("GRANT SELECT ON \"Choices\" TO tarnbeck_%1;").arg(first.name())))
        << lost.out.toStdString();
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
    EXPECT_EQ(PgTestCluster::valueAsOwner(
                  db.conninfo(),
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
        PgTestCluster::valueAsOwner(db.conninfo(), QStringLiteral("SELECT '%1'::regclass::oid").arg(quotedRoster));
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

} // namespace
