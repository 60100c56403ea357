// Which presence files of other programs tell that this computer's locks do not reach theirs.

#include "engine/OfficePresence.h"

#include "engine/ProcessIdentity.h"
#include "engine/server/ServerOffice.h"
#include "support/TempOffice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/time.h>

using namespace tarnbeck;
using tarnbeck::test::TempOffice;

namespace {

// A process id that no process has: beyond the kernel's largest.
constexpr qint64 EndedProcess = 99999999;

// What a presence file says, line by line ("host=...", "pid=...").
using PresenceLines = QStringList;

// Writes the given lines plus fixed program, user and beat lines. It then sets both access and
// modification times to ageSeconds before this computer's now, because a file's age is taken from
// its time stamp. An ASSERT here returns only from this helper.
void writePresence(const QString& path, const PresenceLines& lines, qint64 ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((lines.join(QLatin1Char('\n')) + QStringLiteral("\nprogram=lobbyboard\nuser=kim\nbeat=7\n")).toUtf8());
    file.close();
    // Whole seconds: an ageSeconds of 120 puts the stamp two minutes back.
    const timeval then{QDateTime::currentSecsSinceEpoch() - ageSeconds, 0};
    const timeval times[2] = {then, then};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// A host name and machine id unlike this computer's, so the file is judged as another computer's.
PresenceLines ofAnotherComputer(qint64 pid = 4242)
{
    return {QStringLiteral("host=elsewhere"), QStringLiteral("machine=0123456789abcdef0123456789abcdef"),
            QStringLiteral("pid=%1").arg(pid)};
}

// A file of this computer that names the process `process` runs in.
PresenceLines ofThisComputer(const ProcessIdentity& process, const QString& exe, quint64 startTicks)
{
    // Every field this computer's file is checked by: host, machine id, process id, boot id, start
    // ticks and executable.
    return {QStringLiteral("host=") + QSysInfo::machineHostName(),
            QStringLiteral("machine=") + ProcessIdentity::machineId(),
            QStringLiteral("pid=%1").arg(process.pid),
            QStringLiteral("boot=") + ProcessIdentity::bootId(),
            QStringLiteral("started=%1").arg(startTicks),
            QStringLiteral("exe=") + exe};
}

TEST(OfficePresence, AnUnlockedFileTellsOfLocksThatDoNotReachOnlyWhileItsProgramMayRun)
{
    // A real process of this computer that the files below name: "sleep", started after they were written.
    QProcess sleeper;
    // A real running process whose id, start ticks and executable the files of this computer can
    // name.
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(sleeper.waitForStarted());
    // Gives the process's pid, startTicks and exe, which the cases copy or alter by one field.
    const std::optional<ProcessIdentity> sleep = ProcessIdentity::of(sleeper.processId());
    ASSERT_TRUE(sleep);
    const QString lobbyboard = QStringLiteral("/usr/bin/lobbyboard");

    struct Case
    {
        const char* what;
        PresenceLines lines;
        qint64 ageSeconds;
        bool locksUnseen;
        bool leftInPlace;
    };
    // Another computer's file counts while its stamp is within about a minute: 0 and 50 seconds
    // count, 120 seconds does not. A file left for two hours is also removed. A matching host name
    // with a different machine id, or a host line alone, still counts as another computer's. A
    // file of this computer counts only if pid, executable and start ticks all match a running
    // process, so an ended pid, a pid reused by another program, or one whose start ticks differ
    // by one does not count.
    const QString here = QSysInfo::machineHostName();
    for (const Case& c : {
             Case{"another computer's, rewritten just now", ofAnotherComputer(), 0, true, true},
             Case{"another computer's, within the attribute caches' minute", ofAnotherComputer(), 50, true, true},
             Case{"another computer's, not rewritten for two minutes", ofAnotherComputer(), 120, false, true},
             Case{"another computer's, left for two hours", ofAnotherComputer(), 7200, false, false},
             Case{"another computer's of the same host name (a cloned install)",
                  {QStringLiteral("host=") + here, QStringLiteral("machine=0123456789abcdef0123456789abcdef"),
                   QStringLiteral("pid=%1").arg(EndedProcess)},
                  0,
                  true,
                  true},
             Case{"an older version's, which names no computer but the host",
                  {QStringLiteral("host=") + here, QStringLiteral("pid=%1").arg(EndedProcess)},
                  0,
                  true,
                  true},
             Case{"this computer's, of a program that has ended",
                  ofThisComputer({EndedProcess, 1, lobbyboard, {}}, lobbyboard, 1), 0, false, true},
             Case{"this computer's, whose process id another program has taken since",
                  ofThisComputer(*sleep, lobbyboard, sleep->startTicks), 0, false, true},
             Case{"this computer's, whose process id the same program took after the file was written",
                  ofThisComputer(*sleep, sleep->exe, sleep->startTicks - 1), 0, false, true},
             Case{"this computer's, of a program that still runs",
                  ofThisComputer(*sleep, sleep->exe, sleep->startTicks), 0, true, true},
         }) {
        TempOffice office;
        const QString path = office.path(QStringLiteral("other.presence"));
        writePresence(path, c.lines, c.ageSeconds);
        // By the time it is constructed, the presence has judged the other file and, in the
        // two-hour case, removed it.
        const OfficePresence presence(office.folder(), QStringLiteral("test"), false);
        // A non-empty reason is how the presence says another program's locks cannot be seen from
        // here.
        EXPECT_EQ(!presence.locksUnseenReason().isEmpty(), c.locksUnseen) << c.what;
        EXPECT_EQ(QFile::exists(path), c.leftInPlace) << c.what;
        if (c.locksUnseen) {
            // The reason names the program and user taken from the file's fixed lines.
            EXPECT_TRUE(presence.locksUnseenReason().contains("lobbyboard of kim on the computer")) << c.what;
        }
    }
    // The sleeper is ended only after every case, because the last cases need it still running.
    sleeper.kill();
    sleeper.waitForFinished();
}

// Another computer's file is judged by the folder's clock (the time stamp of a file written there
// now), not by this computer's, which may be minutes off.
TEST(OfficePresence, ProgramsOfOtherComputersAreJudgedByTheFoldersClock)
{
    // The file is stamped by the folder's clock, now. Each offset of this computer's clock, 3
    // minutes behind, 2 minutes ahead and 3 hours ahead, would misjudge its age, yet the file
    // still counts as present.
    TempOffice office;
    writePresence(office.path(QStringLiteral("other.presence")), ofAnotherComputer(), 0);
    for (const qint64 offSeconds : {qint64(-180), qint64(120), qint64(3 * 3600)}) {
        const QDateTime thisComputersNow = QDateTime::currentDateTime().addSecs(offSeconds);
        const QList<PresentProgram> present = OfficePresence::programsIn(office.folder(), thisComputersNow);
        ASSERT_EQ(present.size(), 1) << "this computer's clock " << offSeconds << " s off";
        EXPECT_EQ(present.first().host, "elsewhere");
        // lockSeen stays false: another computer's running program whose lock this one has not
        // seen.
        EXPECT_FALSE(present.first().lockSeen);
    }
    // Any .clock file written to read the folder's time, hidden ones included, must be gone
    // afterwards.
    EXPECT_EQ(QDir(office.folder()).entryList({QStringLiteral("*.clock")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST(OfficePresence, ProgramsThatSeeEachOthersLocksFindNothingWrongAndEachRemovesItsFile)
{
    TempOffice office;
    {
        // Two presences of one process in one folder stand for two programs whose locks reach each
        // other.
        const OfficePresence first(office.folder(), QStringLiteral("first"), false);
        const OfficePresence second(office.folder(), QStringLiteral("second"), false);
        EXPECT_TRUE(first.locksUnseenReason().isEmpty());
        EXPECT_TRUE(second.locksUnseenReason().isEmpty());
        const QList<PresentProgram> present = OfficePresence::programsIn(office.folder(), QDateTime::currentDateTime());
        // programsIn skips the files of this process, so it finds nothing here.
        EXPECT_TRUE(present.isEmpty()) << "this program's own files are not others'";
    }
    // The pattern also catches names that carry a suffix after ".presence". None may be left once
    // both presences are destroyed.
    EXPECT_TRUE(QDir(office.folder()).entryList({QStringLiteral("*.presence*")}, QDir::Files).isEmpty());
}

// The folder of a server office carries no presence: a share without working locks there must not
// stop changes that the server keeps safe.
TEST(OfficePresence, AServerOfficesFolderKeepsNone)
{
    QTemporaryDir folder;
    // Marks the folder as a server office's by writing its server file.
    ServerOffice::writeServerFile(folder.path(), QStringLiteral("host=/nowhere dbname=office"));
    const OfficePresence presence(folder.path(), QStringLiteral("lobbyboard"), false);
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.presence*")}, QDir::Files).isEmpty());
}

} // namespace
