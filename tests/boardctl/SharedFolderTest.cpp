// boardctl on an office folder that other programs share: what their presence files say of them,
// and how long boardctl waits for the tables they hold.

#include "engine/ProcessIdentity.h"
#include "shared/BoardTables.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <list>
#include <sys/time.h>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

ProgramOutcome boardctl(const QString& folder, const QStringList& arguments)
{
    return runIn(folder, QStringLiteral(TARNBECK_BOARDCTL), arguments);
}

// A presence file left in the folder `ageSeconds` ago, unlocked, as a program leaves it that was
// killed (or that runs on a computer whose locks this one does not see).
void leavePresence(const QString& path, const QStringList& lines, qint64 ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((lines.join(QLatin1Char('\n')) + QStringLiteral("\nprogram=lobbyboard\nuser=kim\nbeat=3\n")).toUtf8());
    file.close();
    const timeval then{QDateTime::currentSecsSinceEpoch() - ageSeconds, 0};
    const timeval times[2] = {then, then};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// A receptionist's board killed on this computer leaves its presence file; its process id then
// goes to another program. A computer cloned from this one's disk keeps the host name, but not the
// machine id, and its programs must still be seen as another computer's.
TEST(SharedFolder, APresenceFileCountsAsAProgramThatRunsOnlyWhileItsOwnProcessRuns)
{
    const QString here = QSysInfo::machineHostName();
    QProcess sleeper; // the program that took the process id, started after the file was written
    struct Case
    {
        const char* what;
        std::function<QStringList()> lines;
        bool refused;
    };
    const Case cases[] = {
        {"this computer's, whose process id another program took",
         [&] {
             return QStringList{QStringLiteral("host=") + here,
                                QStringLiteral("machine=") + ProcessIdentity::machineId(),
                                QStringLiteral("pid=%1").arg(sleeper.processId()),
                                QStringLiteral("boot=") + ProcessIdentity::bootId(),
                                QStringLiteral("started=1"),
                                QStringLiteral("exe=/usr/bin/lobbyboard")};
         },
         false},
        {"a cloned computer's, of the same host name",
         [&] {
             return QStringList{QStringLiteral("host=") + here,
                                QStringLiteral("machine=0123456789abcdef0123456789abcdef"),
                                QStringLiteral("pid=99999999")};
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempOffice office(OfficeHome::Folder);
        office.addPerson(QStringLiteral("Anna"));
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(sleeper.waitForStarted());
        leavePresence(office.path(QStringLiteral("left.presence")), c.lines(), 5);

        const ProgramOutcome set = boardctl(office.folder(), {"set", "Anna", "Lunch"});
        EXPECT_EQ(set.exitCode, c.refused ? 1 : 0) << set.err.toStdString();
        EXPECT_EQ(set.err.contains("cannot see its locks"), c.refused) << set.err.toStdString();
        EXPECT_EQ(office.person(QStringLiteral("Anna")).text(field::Situation), c.refused ? "In" : "Lunch");

        const ProgramOutcome check = boardctl(office.folder(), {"check"});
        EXPECT_EQ(check.exitCode, c.refused ? 1 : 0) << check.out.toStdString();
        EXPECT_EQ(check.out.contains("PROBLEM  open: lobbyboard of kim on " + here), c.refused)
            << check.out.toStdString();
        sleeper.kill();
        sleeper.waitForFinished();
    }
}

// Programs that hold every table for as long as they like: each command gives up within one time
// limit, however many tables it waits for, and says why.
TEST(SharedFolder, EveryCommandGivesUpWithinOneTimeLimitWhileOthersHoldTheTables)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        GTEST_SKIP() << "sqlite3 is not installed";
    }
    TempOffice office(OfficeHome::Folder);
    office.addPerson(QStringLiteral("Anna"));
    std::list<QProcess> holders;
    for (const QString& table : {InOutTable, EventLogTable, ChoicesTable, BackAtTable}) {
        QProcess& holder = holders.emplace_back();
        holder.start(sqlite3, {office.path(table)});
        ASSERT_TRUE(holder.waitForStarted());
        holder.write("BEGIN EXCLUSIVE;\n");
        ASSERT_TRUE(holder.waitForBytesWritten());
        // Held once nobody else may even read it.
        SQLite::Database reader(office.path(table).toStdString(), SQLite::OPEN_READONLY);
        QElapsedTimer waited;
        waited.start();
        while (reader.tryExec("SELECT count(*) FROM sqlite_master") == 0) { // SQLITE_OK: read, so not yet held
            ASSERT_LT(waited.elapsed(), 10000) << table.toStdString() << " was never held";
            QThread::msleep(20);
        }
    }
    constexpr qint64 LimitMs = 15000;
    for (const QStringList& command :
         {QStringList{"check"}, QStringList{"list"}, QStringList{"set", "Anna", "Lunch"}}) {
        QElapsedTimer took;
        took.start();
        const ProgramOutcome outcome = boardctl(office.folder(), command);
        const qint64 ms = took.elapsed();
        EXPECT_EQ(outcome.exitCode, 1) << command.join(' ').toStdString() << ": " << outcome.err.toStdString();
        EXPECT_TRUE((outcome.out + outcome.err).contains("in use by another program"))
            << command.join(' ').toStdString() << ": " << (outcome.out + outcome.err).toStdString();
        EXPECT_LT(ms, LimitMs + 8000) << command.join(' ').toStdString() << " waited past its time limit";
    }
    for (QProcess& holder : holders) {
        holder.kill();
        holder.waitForFinished();
    }
}

} // namespace
