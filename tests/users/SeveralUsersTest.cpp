// Several Linux users on one office folder, each running the programs as themself.

#include "boardmend/MendTexts.h"
#include "boardmend/TfrmUpgrade.h"
#include "boardnudge/NudgeTexts.h"
#include "engine/Database.h"
#include "engine/OfficePresence.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/LoginNames.h"
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"
#include "support/ScriptedPrompter.h"
#include "support/TestAccounts.h"
#include "support/Worker.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

using Outcome = ProgramOutcome;

// SetUp makes two accounts that share a group, or skips the test when they cannot be made, and has
// A set up the office folder with that group so both can write it.
class SeveralUsers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        accounts = TestAccounts::make(why);
        if (!accounts) {
            GTEST_SKIP() << why.toStdString();
        }
        office = accounts->folderOf(accounts->a(), QStringLiteral("office"));
        const Outcome made = run(accounts->a(), TARNBECK_BOARDSETUP, {"--group", accounts->group(), office});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }

    // A program of the suite run by `who` in the office folder.
    Outcome run(const Account& who, const char* program, const QStringList& arguments)
    {
        // Runs the program as `who`, with the office folder as its working directory, and waits
        // for it to finish.
        QProcess process;
        accounts->runAs(process, who);
        process.setWorkingDirectory(office);
        process.start(accounts->program(QString::fromLocal8Bit(program)), arguments);
        return finishProgram(process);
    }

    std::unique_ptr<Worker> worker(const Account& who, const QStringList& arguments)
    {
        // The worker process runs the test worker program as `who`, with `arguments` as its
        // command.
        return std::make_unique<Worker>(arguments, [&](QProcess& process) {
            accounts->runAs(process, who);
            process.setProgram(accounts->program(QStringLiteral(TARNBECK_TEST_WORKER)));
        });
    }

    // Runs a worker command to its end; its output, or the failure as text.
    std::string done(const Account& who, const QStringList& arguments)
    {
        const auto job = worker(who, arguments);
        const int code = job->finish();
        const QString output = job->output().trimmed();
        // On exit 0 the trimmed output comes back; otherwise it is "exit N: " followed by the
        // worker's standard error, so a failing EXPECT_EQ shows the reason, for example "exit 4: "
        // for a name not on the roster.
        return (code == 0 ? output : QStringLiteral("exit %1: %2").arg(code).arg(job->errors())).toStdString();
    }

    QString path(const QString& name) const { return QDir(office).filePath(name); }

    std::unique_ptr<TestAccounts> accounts;
    QString office;
};

TEST_F(SeveralUsers, ATableHeldByOneUsersProgramIsOpenForTheOthersAndStopsTheUpgrade)
{
    const Account& a = accounts->a();
    const Account& b = accounts->b();
    // The upgrade would copy this repair set, so if the file is still there afterwards, the
    // upgrade was stopped.
    QFile::copy(path(InOutTable), path(RosterRepairMarker)); // a repair set the upgrade would copy

    // A's program makes the lock file; B's opens the table too; A's then closes.
    const auto holderA = worker(a, {"hold", office, InOutTable});
    ASSERT_TRUE(holderA->waitReady()) << holderA->errors().toStdString();
    const auto holderB = worker(b, {"hold", office, InOutTable});
    ASSERT_TRUE(holderB->waitReady()) << holderB->errors().toStdString();
    // A ends first, so the lock file A made stays behind with B as its only holder.
    ASSERT_EQ(holderA->end(), 0) << holderA->errors().toStdString();

    EXPECT_EQ(done(a, {"isopen", office, InOutTable}), "open");
    ScriptedPrompter prompter;
    // The presence the upgrade is expected to name in its warning: B's worker on this host.
    PresentProgram presentB; // B's program keeps a presence, as every program that opens the tables does
    presentB.host = QSysInfo::machineHostName();
    presentB.program = QStringLiteral("tarnbeck_test_worker");
    presentB.user = b.name;
    prompter.expect(ScriptedPrompter::Kind::Warning,
                    mend::lockFileFound(QStringLiteral("InOut.net")) + mend::openOn({presentB}));
    int ended = 0;
    // The callback counts how often the upgrade ends, and this test expects it to end exactly
    // once.
    TfrmUpgrade upgrade(prompter, office, [&] { ++ended; });
    upgrade.SpeedButton1Click();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(QFile::exists(path(RosterRepairMarker))) << "the upgrade went ahead";

    ASSERT_EQ(holderB->end(), 0) << holderB->errors().toStdString();
    EXPECT_EQ(done(a, {"isopen", office, InOutTable}), "closed");
    // After B ends, no program holds the table any more, and the lock file that A made is gone.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("InOut.net")))) << "the last holder, B, removes A's lock file";
}

TEST_F(SeveralUsers, TheReminderChecksInAPersonOnAFolderThatAnotherMade)
{
    const QString login = LoginNames::upperCased(accounts->b().name);
    // Bea Baker gets B's upper-cased login and a "Lunch" status, so the reminder that B runs finds
    // B away and asks once whether to check in.
    ASSERT_EQ(done(accounts->a(), {"add", office, "Bea Baker", login, "Lunch"}), "done");

    const Outcome reminder = run(accounts->b(), TARNBECK_BOARDNUDGE, {});
    EXPECT_EQ(reminder.exitCode, 0) << reminder.err.toStdString();
    QString expected = QStringLiteral("ok/cancel: ") + nudge::signedOutQuestion(QStringLiteral("Lunch")) + "\n";
    // The program writes carriage returns as the two characters "\r", so the expected text is
    // escaped the same way.
    expected.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    EXPECT_EQ(reminder.out.toStdString(), expected.toStdString());

    Database database(office);
    Table roster(database, InOutTable);
    roster.open();
    ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Bea Baker")));
    EXPECT_EQ(roster.text(field::Situation), "In");
    Table log(database, EventLogTable);
    log.open();
    // The log holds only the absence that "add" wrote, and checking B in must have filled in its
    // Time_In.
    EXPECT_FALSE(log.value(field::Time_In).isNull()) << "the absence was not closed";
}

TEST_F(SeveralUsers, FilesThatOneUsersProgramsMakeAreUsableByTheOther)
{
    const Account& a = accounts->a();
    const Account& b = accounts->b();
    ASSERT_EQ(done(a, {"add", office, "Bea Baker", "BEA", "In"}), "done");

    // B rewrites index files, writes both tables, and is killed in the middle of a change.
    ASSERT_EQ(done(b, {"reindex", office, InOutTable, NamesIndex}), "done");
    ASSERT_EQ(done(b, {"reindex", office, EventLogTable, LogonIndex}), "done");
    // A "changes" command that finishes prints "ready" and then "done".
    ASSERT_EQ(done(b, {"changes", office, "Bea Baker", "2"}), "ready\ndone");
    const auto staller = worker(b, {"stall", office, "Bea Baker", field::Situation, "Vacation"});
    ASSERT_TRUE(staller->waitReady()) << staller->errors().toStdString();
    // Killed while its write transaction is still open, the change is left unfinished, with a
    // journal on disk.
    staller->kill();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("InOut.dat-journal")))) << "no journal left to roll back";

    struct stat folder
    {};
    ASSERT_EQ(::stat(QFile::encodeName(office).constData(), &folder), 0);
    EXPECT_EQ(folder.st_gid, accounts->groupId());
    // The folder needs the setgid bit and full group rights, so that every file made in it takes
    // the folder's group.
    EXPECT_EQ(folder.st_mode & (S_ISGID | S_IRWXG), unsigned(S_ISGID | S_IRWXG));
    // QDir::Hidden includes dot files, and lstat checks a link itself rather than its target;
    // every file must belong to the group and be readable and writable by it.
    for (const QString& name : QDir(office).entryList(QDir::Files | QDir::Hidden)) {
        struct stat file
        {};
        ASSERT_EQ(::lstat(QFile::encodeName(path(name)).constData(), &file), 0);
        EXPECT_EQ(file.st_gid, accounts->groupId()) << name.toStdString();
        EXPECT_EQ(file.st_mode & (S_IRGRP | S_IWGRP), unsigned(S_IRGRP | S_IWGRP)) << name.toStdString();
    }

    // A rolls back B's unfinished change, uses B's index and lock files, and rewrites B's index file.
    EXPECT_EQ(done(a, {"changes", office, "Bea Baker", "2"}), "ready\ndone");
    EXPECT_EQ(done(a, {"reindex", office, InOutTable, NamesIndex}), "done");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("InOut.dat-journal"))));
    Database database(office);
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    // The roster holds only Bea Baker, and A's last round checks her in, so "In" shows the
    // staller's "Vacation" did not survive.
    EXPECT_EQ(roster.text(field::Situation), "In");
}

TEST_F(SeveralUsers, CheckSaysWhatInTheFolderTheUserCannotUse)
{
    const Outcome usable = run(accounts->b(), TARNBECK_BOARDSETUP, {"--check", office});
    EXPECT_EQ(usable.exitCode, 0) << usable.out.toStdString() << usable.err.toStdString();

    struct Case
    {
        const char* what;
        QString file; // empty: the folder itself
        mode_t mode;
        QString expected;
    };
    // A mode of 0600 takes group read and write away from a file of A's; 02755 keeps the setgid
    // bit but drops group write from the folder.
    for (const Case& c : {Case{"a table of A's alone", ChoicesTable, 0600, ChoicesTable},
                          Case{"an index file of A's alone", NamesIndex, 0600, NamesIndex},
                          Case{"a folder without group write", QString(), 02755, office}}) {
        const QByteArray target = QFile::encodeName(c.file.isEmpty() ? office : path(c.file));
        struct stat before
        {};
        ASSERT_EQ(::stat(target.constData(), &before), 0);
        ASSERT_EQ(::chmod(target.constData(), c.mode), 0);
        const Outcome check = run(accounts->b(), TARNBECK_BOARDSETUP, {"--check", office});
        EXPECT_EQ(check.exitCode, 1) << c.what;
        EXPECT_TRUE(check.out.contains(c.expected)) << c.what << ": " << check.out.toStdString();
        // The report gives one line for the file system and one for the single broken item, so
        // each case expects exactly two non-empty lines.
        const QStringList lines = check.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), 2) << c.what << ": the file system, then one problem in one line\n"
                                   << check.out.toStdString();
        EXPECT_TRUE(lines.value(0).startsWith("file system ")) << check.out.toStdString();
        // The mode is put back before the next case so that each case has one problem only;
        // masking with 07777 keeps just the permission bits of st_mode.
        ASSERT_EQ(::chmod(target.constData(), before.st_mode & 07777), 0);
    }
}

// Someone outside the group of a folder can read its tables but not change them: the board says so
// once when it opens, and each refused change gives that one message, with nothing written.
TEST_F(SeveralUsers, APersonOutsideTheFoldersGroupIsToldOncePlainlyAndNothingIsWritten)
{
    const Account& a = accounts->a();
    // Only A is in the group of "solo", so B may read its tables but cannot change them.
    const QString solo = accounts->folderOf(a, QStringLiteral("solo")); // a's own group: b is not in it
    ASSERT_EQ(run(a, TARNBECK_BOARDSETUP, {solo}).exitCode, 0);
    ASSERT_EQ(done(a, {"add", solo, "Bea Baker", "BEA", "In"}), "done");
    ASSERT_EQ(done(a, {"add", solo, "Cy Cole", "CY", "In"}), "done");

    Worker receptionist(QStringList{solo}, [&](QProcess& process) {
        accounts->runAs(process, accounts->b());
        process.setProgram(accounts->program(QStringLiteral(TARNBECK_RECEPTIONIST)));
    });
    ASSERT_TRUE(receptionist.waitReady()) << receptionist.errors().toStdString();
    const QString atStart = receptionist.errors();
    // At start exactly one box is expected, naming the check command with this folder, quoted.
    EXPECT_EQ(atStart.count(QStringLiteral("box: ")), 1) << atStart.toStdString();
    EXPECT_TRUE(atStart.contains(QStringLiteral("boardsetup --check \"%1\"").arg(solo))) << atStart.toStdString();

    constexpr int LunchItem = 1; // of the receptionist's status menu
    // A status change made through the status menu and then posted, which B's program must refuse.
    ASSERT_TRUE(receptionist.ask({"status", "Bea Baker", QString::number(LunchItem)}));
    ASSERT_TRUE(receptionist.ask({"post"}));
    const QString afterChange = receptionist.errors();
    EXPECT_EQ(afterChange.count(QStringLiteral("box: ")), 1) << afterChange.toStdString();
    EXPECT_TRUE(afterChange.contains(QStringLiteral("boardsetup --check"))) << afterChange.toStdString();
    // The refusal is expected to point to the check command and to say nothing about a repair.
    EXPECT_FALSE(afterChange.contains(QStringLiteral("repair"))) << afterChange.toStdString();
    receptionist.end();
    EXPECT_FALSE(receptionist.errors().contains(QStringLiteral("box: "))) << "nothing more at the close";

    // The log-on reminder shows no board: it says that it cannot check b back in, and why.
    ASSERT_EQ(done(a, {"add", solo, "Bo Brown", accounts->b().name.toUpper(), "Lunch"}), "done");
    QProcess reminder;
    accounts->runAs(reminder, accounts->b());
    reminder.setWorkingDirectory(solo);
    reminder.start(accounts->program(QStringLiteral(TARNBECK_BOARDNUDGE)), {});
    const Outcome reminded = finishProgram(reminder);
    // The reminder is expected to give a single information message, which says why it cannot
    // check B back in.
    EXPECT_EQ(reminded.out.count(QStringLiteral("information: ")), 1) << reminded.out.toStdString();
    EXPECT_TRUE(reminded.out.startsWith(QStringLiteral("information: The \"Reminder\" cannot check you back in")))
        << reminded.out.toStdString();
    EXPECT_FALSE(reminded.out.contains(QStringLiteral("see the board"))) << reminded.out.toStdString();
    EXPECT_TRUE(reminded.out.contains(QStringLiteral("boardsetup --check"))) << reminded.out.toStdString();

    Database database(solo);
    Table roster(database, InOutTable);
    roster.open();
    ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Bea Baker")));
    // Bea Baker is still "In", so the Lunch change that was refused was never written.
    EXPECT_EQ(roster.text(field::Situation), "In");
    ASSERT_TRUE(roster.locate(field::EmpName, QStringLiteral("Bo Brown")));
    EXPECT_EQ(roster.text(field::Situation), "Lunch");
    Table log(database, EventLogTable);
    log.open();
    // Bea Baker and Cy Cole were added as "In", which logs nothing, so the only row left is Bo
    // Brown's absence.
    ASSERT_EQ(log.recordCount(), 1) << "Bo Brown's absence only";
    log.first();
    EXPECT_TRUE(log.value(field::Time_In).isNull()) << "the reminder closed nothing";
}

// Someone who may read a folder but not write it changes nobody on its roster from the command line:
// each change is refused before it is tried, saying why, and nothing is written; a dry run still lists.
TEST_F(SeveralUsers, SomeoneWhoCannotWriteTheFolderChangesNobodyOnTheRoster)
{
    const Account& a = accounts->a();
    const QString solo = accounts->folderOf(a, QStringLiteral("solo")); // a's own group: b is not in it
    ASSERT_EQ(run(a, TARNBECK_BOARDSETUP, {solo}).exitCode, 0);
    ASSERT_EQ(done(a, {"add", solo, "Bea Baker", "BEA", "In"}), "done");
    QFile people(QDir(accounts->base()).filePath(QStringLiteral("people.csv")));
    ASSERT_TRUE(people.open(QIODevice::WriteOnly));
    people.write("name,login\nBea Baker,BEA\nCy Cole,CCOLE\n");
    people.close();
    // The list lives in the base folder, and B must be able to read it for the import to get as
    // far as the refusal.
    ASSERT_TRUE(people.setPermissions(people.permissions() | QFileDevice::ReadOther));
    // The roster file's bytes, kept here to show at the end that nothing was written.
    const QByteArray before = [&] {
        QFile roster(QDir(solo).filePath(InOutTable));
        return roster.open(QIODevice::ReadOnly) ? roster.readAll() : QByteArray();
    }();

    const auto boardctl = [&](const QStringList& arguments) {
        QProcess process;
        accounts->runAs(process, accounts->b());
        process.setWorkingDirectory(solo);
        process.start(accounts->program(QStringLiteral(TARNBECK_BOARDCTL)), arguments);
        return finishProgram(process);
    };
    // Each of these commands would change the roster; each one must exit 1 and give both messages.
    for (const QStringList& arguments :
         {QStringList{"person", "add", "Cy Cole", "--login", "ccole"},
          QStringList{"person", "rename", "Bea Baker", "Bea"},
          QStringList{"person", "set", "Bea Baker", "--dept", "Sales"}, QStringList{"person", "remove", "Bea Baker"},
          QStringList{"import", people.fileName(), "--apply", "--remove-missing"}}) {
        const Outcome refused = boardctl(arguments);
        EXPECT_EQ(refused.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("the roster cannot be changed here")))
            << arguments.join(' ').toStdString() << ": " << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("Nobody was added, changed or removed")));
    }
    // Without --apply, the import only lists what it would do, so it succeeds even for B.
    const Outcome dryRun = boardctl({"import", people.fileName()});
    EXPECT_EQ(dryRun.exitCode, 0) << dryRun.err.toStdString();
    EXPECT_TRUE(dryRun.out.contains(QStringLiteral("add     \"Cy Cole\" (CCOLE)"))) << dryRun.out.toStdString();

    QFile roster(QDir(solo).filePath(InOutTable));
    ASSERT_TRUE(roster.open(QIODevice::ReadOnly));
    EXPECT_EQ(roster.readAll(), before) << "nothing was written";
}

// Two people, each logged on as themself and each their own database user, on one office kept by
// a server: a makes it (owning the database), b may change nothing until made a receptionist,
// then b's changes, from boardctl, from b's own status window and from a program's status
// changes, reach a's receptionist's board while it runs, and a's reach b.
TEST_F(SeveralUsers, OnAServerEachPersonUsesTheBoardAsTheirOwnDatabaseUser)
{
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run";
    }
    const Account& a = accounts->a();
    const Account& b = accounts->b();
    const QString owner = PgTestCluster::createDatabase(); // as the cluster's superuser
    // The database name is the text after "dbname=" up to the next space in the owner's connection
    // string.
    const QString database = owner.section(QStringLiteral("dbname="), 1).section(QLatin1Char(' '), 0, 0);
    // A may log in and create roles and owns the database; B may only log in.
    PgTestCluster::runAsOwner(owner, QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEROLE; CREATE ROLE \"%2\" LOGIN; "
                                                    "ALTER DATABASE %3 OWNER TO \"%1\"")
                                         .arg(a.name, b.name, database));
    // Without a user in the connection string, each program connects as the person's own log-on
    // name.
    QString people = owner; // no user named: each person connects as their own log-on name
    people.replace(QStringLiteral(" user=tarnbeck"), QString());
    const QString folder = accounts->folderOf(a, QStringLiteral("server-office"));
    const auto boardctl = [&](const Account& who, const QStringList& arguments) {
        QProcess process;
        accounts->runAs(process, who);
        process.setWorkingDirectory(folder);
        process.start(accounts->program(QStringLiteral(TARNBECK_BOARDCTL)), arguments);
        return finishProgram(process);
    };

    const Outcome made = run(a, TARNBECK_BOARDSETUP, {"--server", people, "--sample", folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_EQ(done(a, {"add", folder, "Bea Baker", b.name.toUpper(), "In"}), "done"); // as the status window finds b
    // Before the grant B belongs to no role of the office, so the change is refused.
    const Outcome outsider = boardctl(b, {"set", "Halloran, Mei", "Lunch"});
    EXPECT_NE(outsider.exitCode, 0) << "b is not in the group role yet";
    // b changes other people's statuses too: one of the office's receptionists.
    PgTestCluster::runAsOwner(owner, QStringLiteral("GRANT tarnbeck_%1_reception TO \"%2\"").arg(database, b.name));

    Worker receptionist(QStringList{folder}, [&](QProcess& process) {
        accounts->runAs(process, a);
        process.setProgram(accounts->program(QStringLiteral(TARNBECK_RECEPTIONIST)));
    });
    ASSERT_TRUE(receptionist.waitReady()) << receptionist.errors().toStdString();
    const Outcome set = boardctl(b, {"set", "Halloran, Mei", "Lunch"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    // Three rounds, each ending with a check-in, leave Whitlock, Nora "In" with no return time.
    const auto changes = worker(b, {"changes", folder, "Whitlock, Nora", "3"});
    ASSERT_EQ(changes->finish(), 0) << changes->errors().toStdString();
    Worker own(QStringList{folder}, [&](QProcess& process) {
        accounts->runAs(process, b);
        process.setProgram(accounts->program(QStringLiteral(TARNBECK_INDIVIDUAL)));
    });
    ASSERT_TRUE(own.waitReady()) << own.errors().toStdString();
    constexpr int LunchButton = 1; // of the status window
    // Bea Baker carries B's upper-cased login, so the Lunch button in B's own status window puts
    // her out at lunch.
    ASSERT_TRUE(own.ask({"event", QString::number(LunchButton)}));

    const std::optional<QStringList> rows = receptionist.ask({"rows"});
    ASSERT_TRUE(rows);
    // Each row reads name, status, return time and notes; both lunches show "?" as their return
    // time.
    EXPECT_TRUE(rows->contains(QStringLiteral("Halloran, Mei\tLunch\t?\t"))) << rows->join('\n').toStdString();
    EXPECT_TRUE(rows->contains(QStringLiteral("Whitlock, Nora\tIn\t\t"))) << rows->join('\n').toStdString();
    EXPECT_TRUE(rows->contains(QStringLiteral("Bea Baker\tLunch\t?\t"))) << rows->join('\n').toStdString();
    EXPECT_EQ(own.end(), 0) << own.errors().toStdString();
    EXPECT_EQ(receptionist.end(), 0) << receptionist.errors().toStdString();

    // A's change has to reach B as well, as B's CSV list shows.
    EXPECT_EQ(boardctl(a, {"in", "Halloran, Mei"}).exitCode, 0);
    const Outcome seen = boardctl(b, {"list", "--format", "csv"});
    EXPECT_TRUE(seen.out.contains(QStringLiteral("\"Halloran, Mei\",In"))) << seen.out.toStdString();
    const Outcome check = run(b, TARNBECK_BOARDSETUP, {"--check", folder});
    // The check should report B's own database user and find that B's rights are in order.
    EXPECT_TRUE(check.out.contains(QStringLiteral("user %1)").arg(b.name))) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("rights: ok"))) << check.out.toStdString();
    // Cleanup: the database is dropped, and both roles are dropped through the cluster's admin
    // connection.
    PgTestCluster::dropDatabase(owner);
    PgTestCluster::runAsOwner(
        PgTestCluster::adminConninfo(),
        QStringLiteral("DROP ROLE IF EXISTS \"%1\"; DROP ROLE IF EXISTS \"%2\"").arg(a.name, b.name));
}

} // namespace
