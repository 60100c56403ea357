#include "engine/Database.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"
#include "shared/OfficeSetup.h"
#include "support/ProgramOutcome.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(Boardsetup, HelpSaysWhatItMakes)
{
    const Outcome run = boardsetup({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word :
         {"FOLDER", "--sample", "InOut.dat", "Namesidx.ind", "BackAt.dat", "already exists", "--group", "--check"}) {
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

    const Outcome launchersOnly = boardsetupAt(home.path(), {office, QStringLiteral("--launchers")});
    ASSERT_EQ(launchersOnly.exitCode, 0) << launchersOnly.err.toStdString();
    EXPECT_TRUE(QDir(office).entryList(QDir::Files).isEmpty()) << "no table is created";
    const QDir applications(home.filePath(QStringLiteral(".local/share/applications")));
    const QStringList entries = applications.entryList({QStringLiteral("*.desktop")});
    ASSERT_EQ(entries.size(), 2);
    QStringList programs;
    for (const QString& entry : entries) {
        const QMap<QString, QString> keys = desktopEntry(applications.filePath(entry));
        EXPECT_EQ(keys.value("Type"), "Application");
        EXPECT_EQ(keys.value("Path"), office);
        EXPECT_TRUE(keys.value("Exec").startsWith('"') && keys.value("Exec").endsWith('"'))
            << keys.value("Exec").toStdString();
        programs << QFileInfo(keys.value("Exec").mid(1).chopped(1)).fileName();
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
}

} // namespace
