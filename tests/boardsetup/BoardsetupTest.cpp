#include "boardsetup/EveryRow.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/Table.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/OfficeSetup.h"
#include "shared/WebAddress.h"
#include "shared/WebLinks.h"
#include "support/OfficeHome.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"
#include "support/TestAccounts.h"
#include "support/Worker.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarnbeck;
using namespace tarnbeck::board;

namespace {

using tarnbeck::test::finishProgram;
using Outcome = tarnbeck::test::ProgramOutcome;

Outcome boardsetup(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(TARNBECK_BOARDSETUP), arguments);
    return finishProgram(process);
}

TEST(Boardsetup, CreatesEveryTableAndIndexOfANewOffice)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const Outcome run = boardsetup({folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    Database database(folder);
    for (const IndexDefinition& index : allIndexes()) {
        EXPECT_TRUE(database.fileExists(index.fileName)) << index.fileName.toStdString();
    }
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    EXPECT_EQ(roster.fieldCount(), 8);
    EXPECT_TRUE(roster.isEmpty());

    Table choices(database, ChoicesTable);
    choices.open();
    QStringList titles;
    for (const Record& row : choices.readAll()) {
        titles << row.text(field::EventName);
        EXPECT_EQ(row.value(field::EventNumber).toInt(), titles.size());
    }
    EXPECT_EQ(titles, builtInTitles());

    Table backAt(database, BackAtTable);
    backAt.open();
    const auto times = backAt.readAll();
    ASSERT_GE(times.size(), 24u);
    EXPECT_EQ(times.front().text(field::ReturnTime), "7:00 am");
    EXPECT_EQ(times.at(23).text(field::ReturnTime), "6:30 pm");
    EXPECT_EQ(OfficeSetup::defaultReturnTimes().size(), int(times.size()));
}

TEST(Boardsetup, SampleOfficeHasPeopleInAndOutWithHistory)
{
    QTemporaryDir dir;
    const Outcome run = boardsetup({dir.path(), QStringLiteral("--sample")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("O'Connell, Brigid"))) << run.out.toStdString();

    Database database(dir.path());
    Table roster(database, InOutTable);
    roster.open();
    QSet<QString> departments;
    int away = 0;
    for (const Record& person : roster.readAll()) {
        departments << person.text(field::AM_PM);
        away += person.text(field::Situation) != QLatin1String("In") ? 1 : 0;
    }
    EXPECT_GE(roster.recordCount(), 10);
    EXPECT_GE(departments.size(), 3);
    EXPECT_GT(away, 2);
    Table log(database, EventLogTable);
    log.open();
    EXPECT_GT(log.recordCount(), 100);
    log.setFilter(QStringLiteral("Time_In = ''"));
    log.setFiltered(true);
    EXPECT_EQ(log.recordCount(), away) << "one open absence for each person who is out";
}

TEST(Boardsetup, RefusesAnExistingTableAndTouchesNothing)
{
    QTemporaryDir dir;
    QFile existing(dir.filePath(QStringLiteral("CHOICES.DAT")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("not mine to replace");
    existing.close();

    const Outcome run = boardsetup({dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("already exist"))) << run.err.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("CHOICES.DAT")});
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "not mine to replace");
}

TEST(Boardsetup, CheckSaysWhichOfTheOfficesTablesAreMissing)
{
    QTemporaryDir dir;
    ASSERT_EQ(boardsetup({dir.path()}).exitCode, 0);
    ASSERT_EQ(boardsetup({QStringLiteral("--check"), dir.path()}).exitCode, 0) << "the links table comes on first use";
    ASSERT_TRUE(QFile::remove(dir.filePath(ChoicesTable)));
    const Outcome check = boardsetup({QStringLiteral("--check"), dir.path()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QStringLiteral("Missing tables of the office: Choices.dat")))
        << check.out.toStdString();
}

TEST(Boardsetup, TheWebAddressIsKeptInTheOfficeFolderAndAWrongOneRefused)
{
    QTemporaryDir dir;
    ASSERT_EQ(boardsetup({dir.path()}).exitCode, 0);
    const QString kept = dir.filePath(WebAddress::FileName);
    for (const char* wrong : {"ftp://board.office.lan", "board.office.lan:8080", "javascript:alert(1)", "http://",
                              "https://user:secret@board.office.lan", "http://board.office.lan/?next=x",
                              "http://board.office.lan/#x", ""}) {
        const Outcome refused = boardsetup({QStringLiteral("--web-address"), QString::fromLatin1(wrong), dir.path()});
        EXPECT_EQ(refused.exitCode, 2) << wrong;
        EXPECT_TRUE(refused.err.contains(QStringLiteral("--web-address"))) << refused.err.toStdString();
        EXPECT_FALSE(QFile::exists(kept)) << wrong;
    }
    QTemporaryDir empty;
    EXPECT_EQ(boardsetup({QStringLiteral("--web-address"), QStringLiteral("http://board.lan"), empty.path()}).exitCode,
              1)
        << "not an office folder";
    EXPECT_TRUE(QDir(empty.path()).isEmpty());

    for (const char* address : {"http://board.office.lan:8080", "https://board.example.org/tarnbeck/"}) {
        const Outcome set = boardsetup({QStringLiteral("--web-address"), QString::fromLatin1(address), dir.path()});
        ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
        EXPECT_EQ(WebAddress::read(dir.path()), QString::fromLatin1(address));
    }
    const Outcome check = boardsetup({QStringLiteral("--check"), dir.path()});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
}

TEST(Boardsetup, MakesTheFolderAnOfficeFolderOfItsGroup)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    struct stat made
    {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &made), 0);

    const Outcome run = boardsetup({folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    struct stat office
    {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &office), 0);
    EXPECT_EQ(office.st_gid, made.st_gid) << "the folder's own group by default";
    EXPECT_EQ(office.st_mode & (S_ISGID | S_IRWXG), unsigned(S_ISGID | S_IRWXG));
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        struct stat file
        {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &file), 0);
        EXPECT_EQ(file.st_mode & (S_IRGRP | S_IWGRP), unsigned(S_IRGRP | S_IWGRP)) << name.toStdString();
    }

    const Outcome check = boardsetup({QStringLiteral("--check"), folder});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();

    QTemporaryDir other;
    const Outcome unknown =
        boardsetup({QStringLiteral("--group"), QStringLiteral("no-such-group-tarnbeck"), other.path()});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("no-such-group-tarnbeck"))) << unknown.err.toStdString();
    EXPECT_TRUE(QDir(other.path()).entryList(QDir::Files).isEmpty());
}

TEST(Boardsetup, RefusesAnIndexFileThatIsALinkAndWritesNothingThroughIt)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an index");
    file.close();
    ASSERT_TRUE(QFile::link(victim, dir.filePath(QStringLiteral("Namesidx.ind"))));

    const Outcome run = boardsetup({dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Namesidx.ind")) && run.err.contains(QStringLiteral("symbolic link")))
        << run.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not an index");
    EXPECT_FALSE(QFile::exists(dir.filePath(InOutTable))) << "nothing is created";
}

TEST(Boardsetup, AnUnknownGroupMakesNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("new/office"));
    const Outcome run = boardsetup({QStringLiteral("--group"), QStringLiteral("no-such-group-tarnbeck"), folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("there is no group \"no-such-group-tarnbeck\"")))
        << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new")))) << "no folder is left behind";
}

// Two throwaway accounts in a group of their own; the test is skipped where they cannot be made.
class BoardsetupAccounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        accounts = tarnbeck::test::TestAccounts::make(why);
        if (!accounts) {
            GTEST_SKIP() << why.toStdString();
        }
    }

    Outcome runAs(const tarnbeck::test::Account& who, const QStringList& arguments)
    {
        QProcess process;
        accounts->runAs(process, who);
        process.start(accounts->program(QStringLiteral(TARNBECK_BOARDSETUP)), arguments);
        return finishProgram(process);
    }

    std::unique_ptr<tarnbeck::test::TestAccounts> accounts;
};

TEST_F(BoardsetupAccounts, CheckNoticesALinksTableAnotherMemberCannotUse)
{
    const QString folder = accounts->folderOf(accounts->a(), QStringLiteral("office"));
    ASSERT_EQ(runAs(accounts->a(), {folder}).exitCode, 0);
    const Outcome handed = boardsetup({QStringLiteral("--group"), accounts->group(), folder});
    ASSERT_EQ(handed.exitCode, 0) << handed.err.toStdString();
    const Outcome usable = runAs(accounts->b(), {QStringLiteral("--check"), folder});
    ASSERT_EQ(usable.exitCode, 0) << usable.out.toStdString();
    // The first phone link made by a program of a's that kept the file to itself.
    const QString links = QDir(folder).filePath(WebLinks::TableName);
    {
        Database database(folder);
        database.createTable(WebLinks::definition());
    }
    ASSERT_EQ(::chown(QFile::encodeName(links).constData(), accounts->a().uid, accounts->groupId()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(links).constData(), 0600), 0);
    const Outcome check = runAs(accounts->b(), {QStringLiteral("--check"), folder});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(QStringLiteral("You can neither read nor write \"WebLinks.dat\"")))
        << check.out.toStdString();
}

TEST_F(BoardsetupAccounts, AFolderThatCannotBeMadeSaysWhyAndWhatToDo)
{
    const QString folder = accounts->base() + QStringLiteral("/office");
    const Outcome run = runAs(accounts->a(), {folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("cannot make the folder %1: Permission denied").arg(folder)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Run boardsetup as root"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("choose a folder you own"))) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Every file of the folder, read whole.
QByteArray folderDigest(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        hash.addData(name.toUtf8());
        hash.addData(file.readAll());
    }
    return hash.result();
}

TEST_F(BoardsetupAccounts, AnOfficeFolderThatHoldsTablesIsHandedToAGroup)
{
    // An office made by one person for themself alone: files only they may write.
    const QString folder = accounts->folderOf(accounts->a(), QStringLiteral("office"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    const Outcome made = runAs(accounts->a(), {folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        ASSERT_EQ(::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), 0600), 0);
    }
    EXPECT_NE(runAs(accounts->b(), {QStringLiteral("--check"), folder}).exitCode, 0) << "b cannot use it yet";
    const QByteArray before = folderDigest(folder);

    const Outcome handed = boardsetup({QStringLiteral("--group"), accounts->group(), folder});
    ASSERT_EQ(handed.exitCode, 0) << handed.err.toStdString();
    EXPECT_TRUE(handed.out.contains(accounts->group())) << handed.out.toStdString();
    EXPECT_EQ(folderDigest(folder), before) << "no table is created or changed";
    struct stat office
    {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &office), 0);
    EXPECT_EQ(office.st_gid, accounts->groupId());
    EXPECT_EQ(office.st_mode & (S_ISGID | S_IRWXG), unsigned(S_ISGID | S_IRWXG));
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        struct stat file
        {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &file), 0);
        EXPECT_EQ(file.st_gid, accounts->groupId()) << name.toStdString();
        EXPECT_EQ(file.st_mode & (S_IRGRP | S_IWGRP), unsigned(S_IRGRP | S_IWGRP)) << name.toStdString();
    }
    const Outcome check = runAs(accounts->b(), {QStringLiteral("--check"), folder});
    EXPECT_EQ(check.exitCode, 0) << "the other member can use everything now: " << check.out.toStdString();

    const Outcome again = boardsetup({folder});
    EXPECT_EQ(again.exitCode, 1) << "without a group, a folder with tables is still refused";
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exist"))) << again.err.toStdString();
}

TEST(Boardsetup, HelpSaysWhatItMakes)
{
    const Outcome run = boardsetup({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word : {"FOLDER", "--sample", "InOut.dat", "Namesidx.ind", "BackAt.dat", "already exists",
                             "--group", "--check", "--remove"}) {
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(word))) << word;
    }
}

} // namespace

namespace {

Outcome boardsetupAt(const QString& home, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TARNBECK_BOARDSETUP), arguments);
    return finishProgram(process);
}

QMap<QString, QString> desktopEntry(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QMap<QString, QString> keys;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) {
            keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
    }
    return keys;
}

TEST(Boardsetup, WritesLaunchersThatStartTheProgramsInTheOfficeFolder)
{
    QTemporaryDir home;
    const QString office = home.filePath(QStringLiteral("Front Office $1"));
    ASSERT_TRUE(QDir().mkpath(office));
    const QDir applications(home.filePath(QStringLiteral(".local/share/applications")));

    const Outcome noTables = boardsetupAt(home.path(), {office, QStringLiteral("--launchers")});
    EXPECT_EQ(noTables.exitCode, 1);
    EXPECT_TRUE(noTables.err.contains(QStringLiteral("holds no office tables"))) << noTables.err.toStdString();
    EXPECT_FALSE(applications.exists()) << "no launcher for a folder without an office";

    ASSERT_EQ(boardsetupAt(home.path(), {office}).exitCode, 0);
    const QStringList tables = QDir(office).entryList(QDir::Files);
    const Outcome launchersOnly = boardsetupAt(home.path(), {office, QStringLiteral("--launchers")});
    ASSERT_EQ(launchersOnly.exitCode, 0) << launchersOnly.err.toStdString();
    EXPECT_EQ(QDir(office).entryList(QDir::Files), tables) << "no table is created";
    const QStringList entries = applications.entryList({QStringLiteral("*.desktop")});
    ASSERT_EQ(entries.size(), 2);
    QStringList programs;
    for (const QString& entry : entries) {
        const QMap<QString, QString> keys = desktopEntry(applications.filePath(entry));
        EXPECT_EQ(keys.value("Type"), "Application");
        EXPECT_EQ(keys.value("Path"), office);
        EXPECT_TRUE(keys.value("Exec").startsWith('"') && keys.value("Exec").endsWith('"'))
            << keys.value("Exec").toStdString();
        const QString program = QFileInfo(keys.value("Exec").mid(1).chopped(1)).fileName();
        programs << program;
        EXPECT_EQ(keys.value("StartupWMClass"), program) << "the window class of the running program";
        EXPECT_TRUE(QFileInfo::exists(keys.value("Icon")))
            << "the build tree's icon: " << keys.value("Icon").toStdString();
    }
    programs.sort();
    EXPECT_EQ(programs, (QStringList{"lobbyboard", "myboard"}));
    EXPECT_FALSE(QDir(home.filePath(QStringLiteral(".config/autostart"))).exists());

    const Outcome withAutostart =
        boardsetupAt(home.path(), {office, QStringLiteral("--launchers"), QStringLiteral("--autostart")});
    ASSERT_EQ(withAutostart.exitCode, 0) << withAutostart.err.toStdString();
    const QDir autostart(home.filePath(QStringLiteral(".config/autostart")));
    const QStringList started = autostart.entryList({QStringLiteral("*.desktop")});
    ASSERT_EQ(started.size(), 1);
    const QMap<QString, QString> keys = desktopEntry(autostart.filePath(started.first()));
    EXPECT_EQ(keys.value("Path"), office);
    EXPECT_TRUE(keys.value("Exec").contains(QStringLiteral("boardnudge")));
    EXPECT_EQ(applications.entryList({QStringLiteral("*.desktop")}).size(), 2) << "written again, not added twice";

    EXPECT_EQ(boardsetupAt(home.path(), {office, QStringLiteral("--autostart")}).exitCode, 2);
    EXPECT_EQ(boardsetupAt(home.path(), {office, QStringLiteral("--remove")}).exitCode, 2);
}

TEST(Boardsetup, LaunchersRunOnlyWhileTheProgramsAreThereAndCanBeRemoved)
{
    QTemporaryDir home;
    const QString office = home.filePath(QStringLiteral("office"));
    const QString other = home.filePath(QStringLiteral("other"));
    ASSERT_EQ(boardsetupAt(home.path(), {office}).exitCode, 0);
    ASSERT_EQ(boardsetupAt(home.path(), {other}).exitCode, 0);
    ASSERT_EQ(boardsetupAt(home.path(), {office, "--launchers", "--autostart"}).exitCode, 0);
    ASSERT_EQ(boardsetupAt(home.path(), {other, "--launchers", "--autostart"}).exitCode, 0);
    const QDir applications(home.filePath(QStringLiteral(".local/share/applications")));
    const QDir autostart(home.filePath(QStringLiteral(".config/autostart")));
    QStringList entries;
    for (const QString& entry : applications.entryList({QStringLiteral("*.desktop")})) {
        entries << applications.filePath(entry);
    }
    for (const QString& entry : autostart.entryList({QStringLiteral("*.desktop")})) {
        entries << autostart.filePath(entry);
    }
    ASSERT_EQ(entries.size(), 6);
    for (const QString& entry : entries) {
        const QMap<QString, QString> keys = desktopEntry(entry);
        const QString program = keys.value(QStringLiteral("TryExec"));
        EXPECT_TRUE(QFileInfo(program).isExecutable()) << entry.toStdString() << ": " << program.toStdString();
        EXPECT_EQ(QFileInfo(program).fileName(), keys.value(QStringLiteral("StartupWMClass")));
    }

    const Outcome removed = boardsetupAt(home.path(), {office, "--launchers", "--remove"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(removed.out.count(QStringLiteral("Removed ")), 3) << removed.out.toStdString();
    EXPECT_EQ(applications.entryList({QStringLiteral("*.desktop")}).size(), 2) << "the other office's stay";
    EXPECT_EQ(autostart.entryList({QStringLiteral("*.desktop")}).size(), 1);
    for (const QString& entry :
         applications.entryList({QStringLiteral("*.desktop")}) + autostart.entryList({QStringLiteral("*.desktop")})) {
        EXPECT_TRUE(entry.contains(QCryptographicHash::hash(other.toUtf8(), QCryptographicHash::Sha1).toHex().left(10)))
            << entry.toStdString();
    }
    const Outcome again = boardsetupAt(home.path(), {office, "--launchers", "--remove"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains(QStringLiteral("There were no launchers"))) << again.out.toStdString();
}

} // namespace

namespace {

// Runs a tool of the desktop; nothing when it is not installed here.
std::optional<Outcome> runTool(const QString& tool, const QStringList& arguments,
                               const QProcessEnvironment& environment)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    return finishProgram(process);
}

// A program of the suite that only notes where, as what and with how many arguments it was started.
void writeStandIn(const QString& path, const QString& notesFolder)
{
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$(pwd -P)\" \"$0\" \"$#\" > \"" +
                 QFile::encodeName(notesFolder) + "/$(basename \"$0\")\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFile::ExeOwner));
}

TEST(Boardsetup, LaunchersForAwkwardFolderNamesAreValidAndStartTheirProgram)
{
    QTemporaryDir home;
    // boardsetup names the programs beside it, so a copy of it among stand-ins writes launchers for them.
    const QString programs = home.filePath(QStringLiteral("bin \"$PATH\" 100% Zürich"));
    const QString notes = home.filePath(QStringLiteral("notes"));
    ASSERT_TRUE(QDir().mkpath(programs) && QDir().mkpath(notes));
    const QString setup = QDir(programs).filePath(QStringLiteral("boardsetup"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARNBECK_BOARDSETUP), setup));
    for (const char* program : {"lobbyboard", "myboard", "boardnudge"}) {
        writeStandIn(QDir(programs).filePath(QString::fromLatin1(program)), notes);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));

    bool validated = false;
    bool launched = false;
    for (const QString& name : {QStringLiteral("Front Office"), QStringLiteral("Bob's \"Desk\""),
                                QStringLiteral("$HOME 50% `x` \\n"), QStringLiteral("Büro Ærø ñ 東京")}) {
        SCOPED_TRACE(name.toStdString());
        const QString office = home.filePath(name);
        QProcess made;
        made.setProcessEnvironment(environment);
        made.start(setup, {office});
        ASSERT_EQ(finishProgram(made).exitCode, 0);
        QProcess writing;
        writing.setProcessEnvironment(environment);
        writing.start(setup, {office, QStringLiteral("--launchers"), QStringLiteral("--autostart")});
        const Outcome written = finishProgram(writing);
        ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
        const QStringList files = written.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(files.size(), 3) << written.out.toStdString();

        for (QString file : files) {
            file.remove(0, QStringLiteral("Wrote ").size());
            const QString program = desktopEntry(file).value(QStringLiteral("StartupWMClass"));
            SCOPED_TRACE(program.toStdString());
            if (const std::optional<Outcome> valid =
                    runTool(QStringLiteral("desktop-file-validate"), {file}, environment)) {
                validated = true;
                EXPECT_EQ(valid->exitCode, 0) << valid->out.toStdString() << valid->err.toStdString();
                EXPECT_TRUE(valid->out.isEmpty()) << valid->out.toStdString();
            }
            const QString note = QDir(notes).filePath(program);
            QFile::remove(note);
            if (const std::optional<Outcome> launch = runTool(QStringLiteral("gio"), {"launch", file}, environment)) {
                launched = true;
                EXPECT_EQ(launch->exitCode, 0) << launch->err.toStdString();
                QFile started(note);
                for (int wait = 0; wait < 100 && started.size() == 0; ++wait) {
                    QThread::msleep(50);
                }
                ASSERT_TRUE(started.open(QIODevice::ReadOnly))
                    << "the launcher did not start " << program.toStdString();
                const QStringList noted = QString::fromUtf8(started.readAll()).split(QLatin1Char('\n'));
                EXPECT_EQ(noted.value(0), office) << "started in the office folder";
                EXPECT_EQ(noted.value(1), QDir(programs).filePath(program));
                EXPECT_EQ(noted.value(2), QStringLiteral("0")) << "started without arguments";
            }
        }
    }
    if (!validated || !launched) {
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) or gio (libglib2.0-bin) is not installed here";
    }
}

} // namespace

// An office kept by a database server: made by boardsetup --server into an empty database, used by
// every program through the folder's server file, checked line by line; a connection string with a
// password, a folder that already holds an office, and a database that already holds one are
// refused without a trace.
TEST(BoardsetupServer, MakesAnOfficeInAnEmptyDatabaseThatTheProgramsUseThroughTheFolder)
{
    using namespace tarnbeck::test;
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run";
    }
    const QString conninfo = PgTestCluster::createDatabase();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));

    const Outcome withPassword = boardsetup({"--server", conninfo + " password=secret", folder});
    EXPECT_EQ(withPassword.exitCode, 1);
    EXPECT_TRUE(withPassword.err.contains(QStringLiteral("password"))) << withPassword.err.toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Office.server")));

    const Outcome made = boardsetup({"--server", conninfo, "--sample", folder});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains(QStringLiteral("GRANT tarnbeck_%1 TO").arg(PgTestCluster::databaseOf(conninfo))))
        << made.out.toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files), QStringList());

    const Outcome checked = boardsetup({"--check", folder});
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("connection: ok")));
    EXPECT_TRUE(checked.out.contains(QStringLiteral("tables: ok")));
    EXPECT_TRUE(checked.out.contains(QStringLiteral("rights: ok")));

    Database database(folder);
    Table roster(database, InOutTable);
    roster.setIndexName(NamesIndex);
    roster.open();
    EXPECT_GT(roster.recordCount(), 5);
    EXPECT_EQ(roster.text(field::EmpName), QStringLiteral("Abbott, Rosalind")) << "in the order of the name index";

    QTemporaryDir other;
    const Outcome again = boardsetup({"--server", conninfo, other.path()});
    EXPECT_EQ(again.exitCode, 1) << "the database already holds an office";
    EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("Office.server"))));
    roster.close();
    PgTestCluster::dropDatabase(conninfo);
}

// A folder's office moved into a server: refused while a program has a table open and when the
// database already holds an office (the folder untouched both times); then every row arrives with
// its record number, the old files are set aside, and numbering goes on past the highest number
// the folder ever gave.
TEST(BoardsetupServer, MovesAFoldersOfficeIntoTheServerWholeOrNotAtAll)
{
    using namespace tarnbeck::test;
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run";
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    ASSERT_EQ(boardsetup({"--sample", folder}).exitCode, 0);
    {
        Database database(folder);
        Table log(database, EventLogTable);
        log.open();
        log.last();
        log.deleteRecord(); // the highest number stays used
        WebLinks::issue(database, WebLinks::Kind::Person, QStringLiteral("TBRENNAN"), QDateTime::currentDateTime());
    }
    const QStringList before = everyRow(folder);
    ASSERT_TRUE(before.join(QLatin1Char('\n')).contains(WebLinks::TableName)) << "the links move too";
    const QString conninfo = PgTestCluster::createDatabase();

    {
        Worker holder({"hold", folder, EventLogTable});
        ASSERT_TRUE(holder.waitReady()) << holder.errors().toStdString();
        const Outcome refused = boardsetup({"--move-to-server", conninfo, folder});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("is open in a program"))) << refused.err.toStdString();
    }
    EXPECT_EQ(everyRow(folder), before);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Office.server")));

    const Outcome moved = boardsetup({"--move-to-server", conninfo, folder});
    ASSERT_EQ(moved.exitCode, 0) << moved.err.toStdString();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Office.server")));
    EXPECT_EQ(QFile::permissions(folder + QStringLiteral("/Office.server")) &
                  (QFileDevice::WriteGroup | QFileDevice::WriteOther),
              0)
        << "nobody but its owner may send the office elsewhere";
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.dat"), QStringLiteral("*.ind")}, QDir::Files), QStringList());
    EXPECT_EQ(everyRow(folder), before);

    {
        Database database(folder);
        Table log(database, EventLogTable);
        log.open();
        const qint64 highestBefore = log.highestRecordId();
        log.append();
        log.setValue(field::Logon, QStringLiteral("Abbott, Rosalind"));
        log.setValue(field::Situation, QStringLiteral("Lunch"));
        log.setValue(field::Time_Out, QDateTime::currentDateTime());
        log.post();
        EXPECT_EQ(log.recordId(), highestBefore + 2) << "the deleted row's number is never given again";
    }

    QTemporaryDir second;
    const QString other = second.filePath(QStringLiteral("office"));
    ASSERT_EQ(boardsetup({other}).exitCode, 0);
    const QStringList otherBefore = everyRow(other);
    const Outcome full = boardsetup({"--move-to-server", conninfo, other});
    EXPECT_EQ(full.exitCode, 1) << "the database already holds an office";
    EXPECT_EQ(everyRow(other), otherBefore);
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/Office.server")));
    PgTestCluster::dropDatabase(conninfo);
}

// An office whose history holds several open absences of one person (as an earlier version could
// leave them): --upgrade closes all but the newest, each when the person's next absence began, and
// from then on the database refuses a second open absence; a move into a server mends the same way.
TEST(BoardsetupServer, UpgradeClosesAllButTheNewestOpenAbsenceThenTheDatabaseKeepsOne)
{
    using namespace tarnbeck::test;
    if (!PgTestCluster::available()) {
        GTEST_SKIP() << "No PostgreSQL cluster for this run";
    }
    const QDateTime monday(QDate(2026, 12, 7), QTime(9, 0));
    const auto historyOf = [monday](TempOffice& office) {
        office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Lunch"), monday);
        office.addAbsence(QStringLiteral("Ben"), QStringLiteral("Vacation"), monday);
        office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Other"), monday.addSecs(3600), monday.addSecs(7200));
        office.addAbsence(QStringLiteral("Anna"), QStringLiteral("In Meeting"), monday.addDays(1));
        office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Gone For The Day"), monday.addDays(2));
    };
    const auto expectMended = [monday](TempOffice& office) {
        const std::vector<Record> rows = office.logRows();
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[0].value(field::Time_In).toDateTime(), monday.addSecs(3600)) << "closed by the next one";
        EXPECT_TRUE(rows[1].value(field::Time_In).isNull()) << "Ben's one open absence stays";
        EXPECT_EQ(rows[2].value(field::Time_In).toDateTime(), monday.addSecs(7200));
        EXPECT_EQ(rows[3].value(field::Time_In).toDateTime(), monday.addDays(2));
        EXPECT_TRUE(rows[4].value(field::Time_In).isNull()) << "the newest stays open";
        EXPECT_THROW(office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Lunch"), monday.addDays(3)),
                     EngineError);
        office.addAbsence(QStringLiteral("Anna"), QStringLiteral("Lunch"), monday.addDays(3), monday.addDays(3));
        office.addAbsence(QString(), QStringLiteral("Lunch"), monday.addDays(3));
        office.addAbsence(QString(), QStringLiteral("Lunch"), monday.addDays(3)); // nameless rows are no person's
    };
    const QString mendedLine = QStringLiteral(
        "Closed 2 older open absence(s) of 1 person(s), each at the start of that person's next absence.");

    TempOffice office(OfficeHome::Server);
    PgTestCluster::runAsOwner(office.conninfo(), QStringLiteral("DROP INDEX eventlog_one_logon_while_no_time_in"));
    historyOf(office);
    // A member of the office who may change every row, but does not own the tables, changes nothing.
    PgTestCluster::runAsOwner(
        office.conninfo(),
        QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'upgrade_clerk') THEN "
                       "CREATE ROLE upgrade_clerk LOGIN; END IF; END$$; "
                       "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO upgrade_clerk"));
    const QTemporaryDir clerkFolder;
    ServerOffice::writeServerFile(
        clerkFolder.path(),
        QString(office.conninfo()).replace(QStringLiteral("user=tarnbeck"), QStringLiteral("user=upgrade_clerk")));
    const std::vector<Record> before = office.logRows();
    const Outcome notOwner = boardsetup({"--upgrade", clerkFolder.path()});
    EXPECT_EQ(notOwner.exitCode, 1);
    EXPECT_TRUE(notOwner.err.contains(QStringLiteral("Nothing was changed. Run boardsetup --upgrade as the owner")))
        << notOwner.err.toStdString();
    const std::vector<Record> after = office.logRows();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].values(), before[i].values());
    }

    const Outcome upgraded = boardsetup({"--upgrade", office.folder()});
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
    EXPECT_TRUE(upgraded.out.contains(mendedLine)) << upgraded.out.toStdString();
    expectMended(office);
    const Outcome again = boardsetup({"--upgrade", office.folder()});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_FALSE(again.out.contains(QStringLiteral("Closed"))) << again.out.toStdString();

    TempOffice folderOffice(OfficeHome::Folder);
    const Outcome refused = boardsetup({"--upgrade", folderOffice.folder()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("names no database server"))) << refused.err.toStdString();

    historyOf(folderOffice);
    const QString conninfo = PgTestCluster::createDatabase();
    const Outcome moved = boardsetup({"--move-to-server", conninfo, folderOffice.folder()});
    ASSERT_EQ(moved.exitCode, 0) << moved.err.toStdString();
    EXPECT_TRUE(moved.out.contains(mendedLine)) << moved.out.toStdString();
    expectMended(folderOffice);
    PgTestCluster::dropDatabase(conninfo);
}
