// Which presence files of other programs tell that this computer's locks do not reach theirs.

#include "engine/OfficePresence.h"

#include "engine/ServerOffice.h"
#include "support/TempOffice.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/time.h>

using namespace tarnbeck;
using tarnbeck::test::TempOffice;

namespace {

// A process id that no process has: beyond the kernel's largest.
constexpr qint64 EndedProcess = 99999999;

void writePresence(const QString& path, const QString& host, qint64 pid, qint64 ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("host=%1\npid=%2\nprogram=lobbyboard\nuser=kim\nbeat=7\n").arg(host).arg(pid).toUtf8());
    file.close();
    const timeval then{QDateTime::currentSecsSinceEpoch() - ageSeconds, 0};
    const timeval times[2] = {then, then};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(OfficePresence, AnUnlockedFileTellsOfLocksThatDoNotReachOnlyWhileItsProgramMayRun)
{
    struct Case
    {
        const char* what;
        QString host;
        qint64 pid;
        qint64 ageSeconds;
        bool locksUnseen;
        bool leftInPlace;
    };
    const QString here = QSysInfo::machineHostName();
    for (const Case& c : {
             Case{"another computer's, rewritten just now", QStringLiteral("elsewhere"), 4242, 0, true, true},
             Case{"another computer's, within the attribute caches' minute", QStringLiteral("elsewhere"), 4242, 50,
                  true, true},
             Case{"another computer's, not rewritten for two minutes", QStringLiteral("elsewhere"), 4242, 120, false,
                  true},
             Case{"another computer's, left for two hours", QStringLiteral("elsewhere"), 4242, 7200, false, false},
             Case{"this computer's, of a program that has ended", here, EndedProcess, 0, false, true},
         }) {
        TempOffice office;
        const QString path = office.path(QStringLiteral("other.presence"));
        writePresence(path, c.host, c.pid, c.ageSeconds);
        const OfficePresence presence(office.folder(), QStringLiteral("test"), false);
        EXPECT_EQ(!presence.locksUnseenReason().isEmpty(), c.locksUnseen) << c.what;
        EXPECT_EQ(QFile::exists(path), c.leftInPlace) << c.what;
        if (c.locksUnseen) {
            EXPECT_TRUE(presence.locksUnseenReason().contains("lobbyboard of kim on the computer elsewhere")) << c.what;
        }
    }
}

TEST(OfficePresence, ProgramsThatSeeEachOthersLocksFindNothingWrongAndEachRemovesItsFile)
{
    TempOffice office;
    {
        const OfficePresence first(office.folder(), QStringLiteral("first"), false);
        const OfficePresence second(office.folder(), QStringLiteral("second"), false);
        EXPECT_TRUE(first.locksUnseenReason().isEmpty());
        EXPECT_TRUE(second.locksUnseenReason().isEmpty());
        const QList<PresentProgram> present = OfficePresence::programsIn(office.folder(), QDateTime::currentDateTime());
        EXPECT_TRUE(present.isEmpty()) << "this program's own files are not others'";
    }
    EXPECT_TRUE(QDir(office.folder()).entryList({QStringLiteral("*.presence*")}, QDir::Files).isEmpty());
}

// The folder of a server office carries no presence: a share without working locks there must not
// stop changes that the server keeps safe.
TEST(OfficePresence, AServerOfficesFolderKeepsNone)
{
    QTemporaryDir folder;
    ServerOffice::writeServerFile(folder.path(), QStringLiteral("host=/nowhere dbname=office"));
    const OfficePresence presence(folder.path(), QStringLiteral("lobbyboard"), false);
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.presence*")}, QDir::Files).isEmpty());
}

} // namespace
