// An office folder reached over the network: one folder served by sshd on 127.0.0.1 and mounted
// twice with sshfs, each mount standing for one computer of the office.

#include "boardmend/MendTexts.h"
#include "boardmend/TfrmUpgrade.h"
#include "engine/folder/FolderFileSystem.h"
#include "engine/folder/TableLock.h"
#include "shared/BoardTables.h"
#include "shared/LoginNames.h"
#include "support/ProgramOutcome.h"
#include "support/ScriptedPrompter.h"
#include "support/SshfsMounts.h"
#include "support/TempOffice.h"
#include "support/Worker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <list>

using namespace tarnbeck;
using namespace tarnbeck::test;
using namespace tarnbeck::board;

namespace {

// Position of Lunch in the receptionist's status menu, passed to the board as text.
constexpr int LunchItem = 1;  // of the receptionist's status menu
// Exit code the receptionist ends with after it has shown at least one box.
constexpr int BoxesShown = 3; // the receptionist's exit status when it showed a box

// Each test adds two people and mounts the office folder twice, skipping when sshfs mounts cannot
// be made here. Each mount stands for one computer.
class NetworkShare : public ::testing::Test
{
protected:
    // The office served twice; `subtype` names the mounts' file system.
    void mountTwice(const QString& subtype = {})
    {
        office.addPerson(QStringLiteral("Bea Baker"), QStringLiteral("BEA"));
        office.addPerson(QStringLiteral("Cy Cole"), QStringLiteral("CY"));
        QString why;
        mounts = SshfsMounts::make(office.folder(), 2, why, subtype);
        if (!mounts) {
            GTEST_SKIP() << "no sshfs mounts here: " << why.toStdString();
        }
    }

    // Runs a program to its end and gathers its exit code and output through finishProgram.
    static ProgramOutcome run(const char* program, const QStringList& arguments)
    {
        QProcess process;
        process.start(QString::fromLocal8Bit(program), arguments);
        return finishProgram(process);
    }

    // The receptionist's board, run as another program on `folder`.
    static std::unique_ptr<Worker> receptionist(const QString& folder)
    {
        // The Worker starts the receptionist with the folder as its only argument. Commands go in
        // through ask(), and end() returns the exit code.
        return std::make_unique<Worker>(
            QStringList{folder}, [](QProcess& process) { process.setProgram(QStringLiteral(TARNBECK_RECEPTIONIST)); });
    }

    // The office's files that programs make beside the tables while they have them open.
    QStringList madeBesideTheTables() const
    {
        // Lock files end in .net and presence files in .presence.
        return QDir(office.folder()).entryList({QStringLiteral("*.net"), QStringLiteral("*.presence")}, QDir::Files);
    }

    QString bea() const { return office.person(QStringLiteral("Bea Baker")).text(field::Situation); }

    TempOffice office;
    std::unique_ptr<SshfsMounts> mounts;
};

// On a plain sshfs mount the folder's locks stay on this computer, so every program must refuse to
// change anything. Set and person-add exit 1, both checks report the problem, setup makes no
// office, the board shows one box at start and one for the refused post, the reminder only
// informs, and the repair stops before its marker.
TEST_F(NetworkShare, OnAMountThatKeepsLocksHereEveryProgramReadsAndChangesNothing)
{
    mountTwice();
    const QString share = mounts->at(0);
    ASSERT_EQ(FolderFileSystem::ofFolder(share).reach, LockReach::StaysHere);

    const ProgramOutcome set = run(TARNBECK_BOARDCTL, {"--folder", share, "set", "Bea Baker", "Lunch"});
    EXPECT_EQ(set.exitCode, 1) << set.out.toStdString();
    EXPECT_TRUE(set.err.contains("fuse.sshfs")) << set.err.toStdString();
    EXPECT_TRUE(set.err.contains("mount the folder with locking on")) << set.err.toStdString();
    const ProgramOutcome added =
        run(TARNBECK_BOARDCTL, {"--folder", share, "person", "add", "Cy Cole", "--login", "ccole"});
    EXPECT_EQ(added.exitCode, 1) << added.out.toStdString();
    EXPECT_TRUE(added.err.contains("the roster cannot be changed here")) << added.err.toStdString();

    const ProgramOutcome setupCheck = run(TARNBECK_BOARDSETUP, {"--check", share});
    EXPECT_EQ(setupCheck.exitCode, 1);
    EXPECT_TRUE(setupCheck.out.startsWith("file system fuse.sshfs (root@127.0.0.1:")) << setupCheck.out.toStdString();
    EXPECT_TRUE(setupCheck.out.contains("keep locks on this computer")) << setupCheck.out.toStdString();

    const ProgramOutcome ctlCheck = run(TARNBECK_BOARDCTL, {"--folder", share, "check"});
    EXPECT_EQ(ctlCheck.exitCode, 1);
    EXPECT_TRUE(ctlCheck.out.contains("PROBLEM  file system fuse.sshfs")) << ctlCheck.out.toStdString();

    // Setting up a new office under the mount fails and leaves no InOut.dat there.
    const ProgramOutcome made = run(TARNBECK_BOARDSETUP, {QDir(share).filePath("another")});
    EXPECT_EQ(made.exitCode, 1) << made.out.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(office.folder()).filePath("another/InOut.dat")));

    // The board says so once at its start, and once for a change refused.
    const auto board = receptionist(share);
    ASSERT_TRUE(board->waitReady()) << board->errors().toStdString();
    const QString atStart = board->errors();
    // errors() gives only what was written since the last read, so afterChange counts just the box
    // from the refused post.
    EXPECT_EQ(atStart.count("box: "), 1) << atStart.toStdString();
    EXPECT_TRUE(
        atStart.contains(QStringLiteral("The office folder \"%1\" is on the file system fuse.sshfs").arg(share)))
        << atStart.toStdString();
    ASSERT_TRUE(board->ask({"status", "Bea Baker", QString::number(LunchItem)}));
    ASSERT_TRUE(board->ask({"post"}));
    const QString afterChange = board->errors();
    EXPECT_EQ(afterChange.count("box: "), 1) << afterChange.toStdString();
    EXPECT_TRUE(afterChange.contains("Nothing was changed.")) << afterChange.toStdString();
    EXPECT_EQ(board->end(), BoxesShown);

    // The log-on reminder tells it before it asks, and checks nobody in.
    office.addPerson(QStringLiteral("Ro Root"), LoginNames::upperCased(LoginNames::loggedOnUserName()),
                     QStringLiteral("Lunch"));
    QProcess nudge;
    startUnattended(nudge, QStringLiteral(TARNBECK_BOARDNUDGE), share);
    const ProgramOutcome reminded = finishProgram(nudge);
    EXPECT_EQ(reminded.exitCode, 0) << reminded.err.toStdString();
    // Exactly one line of output, the information that it cannot check you in.
    EXPECT_EQ(reminded.out.count(QLatin1Char('\n')), 1) << reminded.out.toStdString();
    EXPECT_TRUE(reminded.out.startsWith("information: The \"Reminder\" cannot check you back in"))
        << reminded.out.toStdString();
    EXPECT_EQ(office.person(QStringLiteral("Ro Root")).text(field::Situation), "Lunch");

    // The repair refuses before it looks at anything.
    ScriptedPrompter prompter;
    prompter.expect(ScriptedPrompter::Kind::Warning, mend::locksCannotBeSeen(share, FolderFileSystem::ofFolder(share)));
    // A copy of InOut serves as the repair marker. Its disappearance would mean the upgrade went
    // ahead.
    QFile::copy(office.path(InOutTable), office.path(RosterRepairMarker));
    int ended = 0;
    // The callback counts endings, and one ending shows the form closed after its warning.
    TfrmUpgrade upgrade(prompter, share, [&] { ++ended; });
    upgrade.SpeedButton1Click();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(QFile::exists(office.path(RosterRepairMarker))) << "the upgrade went ahead";

    // Nothing changed: Bea is still In, the log is empty, and no lock or presence file was made.
    EXPECT_EQ(bea(), "In");
    EXPECT_TRUE(office.logRows().empty());
    EXPECT_EQ(madeBesideTheTables(), QStringList()) << "no lock or presence file made through the mount";
}

// A board on the folder itself holds InOut.net. A second board through a mount only reads and says
// so, and its ending must leave the local lock file in place and still held.
TEST_F(NetworkShare, AProgramThroughAMountLeavesTheLockFilesOfTheComputerHoldingTheFolder)
{
    mountTwice();
    const auto local = receptionist(office.folder()); // on the computer that holds the folder
    ASSERT_TRUE(local->waitReady()) << local->errors().toStdString();
    const QString lockFile = office.path(QStringLiteral("InOut.net"));
    ASSERT_TRUE(TableLock::isHeld(lockFile));

    const auto remote = receptionist(mounts->at(1));
    ASSERT_TRUE(remote->waitReady()) << remote->errors().toStdString();
    EXPECT_EQ(remote->end(), BoxesShown) << "it tells that it only reads";
    // boardctl check through the same mount also reports a problem.
    EXPECT_EQ(run(TARNBECK_BOARDCTL, {"--folder", mounts->at(1), "check"}).exitCode, 1);

    EXPECT_TRUE(QFile::exists(lockFile));
    EXPECT_TRUE(TableLock::isHeld(lockFile));
    EXPECT_EQ(local->end(), 0);
}

// Mounts that claim a file system which passes locks on, yet keep them here, as a computer that
// mounts the folder without locking does: only the presence files can tell.
TEST_F(NetworkShare, TwoProgramsWhoseLocksDoNotReachEachOtherNoticeItAndStopChanging)
{
    // The glusterfs subtype makes both mounts report a file system whose locks are shared, so only
    // the presence files can show that they are not.
    mountTwice(QStringLiteral("glusterfs"));
    ASSERT_EQ(FolderFileSystem::ofFolder(mounts->at(0)).reach, LockReach::Shared);

    const auto first = receptionist(mounts->at(0));
    ASSERT_TRUE(first->waitReady()) << first->errors().toStdString();
    EXPECT_FALSE(first->errors().contains("box: ")) << "alone, it finds nothing wrong";

    // The second finds the first's presence at its start, and says so once.
    const auto second = receptionist(mounts->at(1));
    ASSERT_TRUE(second->waitReady()) << second->errors().toStdString();
    const QString secondSaid = second->errors();
    EXPECT_EQ(secondSaid.count("box: "), 1) << secondSaid.toStdString();
    EXPECT_TRUE(secondSaid.contains("cannot see its locks")) << secondSaid.toStdString();

    // The first finds the second's at its next beat.
    QString firstSaid;
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 20 seconds, once a second. Each rows command gives the first board a turn to
    // run its events, and its new output is added up.
    while (!firstSaid.contains("cannot see its locks") && waited.elapsed() < 20000) {
        QThread::msleep(1000);
        ASSERT_TRUE(first->ask({"rows"})); // the board's events run between its commands
        firstSaid += first->errors();
    }
    EXPECT_EQ(firstSaid.count("box: "), 1) << firstSaid.toStdString();

    const ProgramOutcome check = run(TARNBECK_BOARDCTL, {"--folder", mounts->at(0), "check"});
    EXPECT_TRUE(check.out.contains("but its lock cannot be seen from here")) << check.out.toStdString();
    // boardctl also refuses to change anything through the mount.
    const ProgramOutcome set = run(TARNBECK_BOARDCTL, {"--folder", mounts->at(0), "set", "Bea Baker", "Lunch"});
    EXPECT_EQ(set.exitCode, 1) << set.err.toStdString();

    // Both boards try a change for Cy and both end having shown a box. Nothing reaches the roster
    // or the log.
    for (const auto& board : {first.get(), second.get()}) {
        ASSERT_TRUE(board->ask({"status", "Cy Cole", QString::number(LunchItem)}));
        ASSERT_TRUE(board->ask({"post"}));
    }
    EXPECT_EQ(first->end(), BoxesShown);
    EXPECT_EQ(second->end(), BoxesShown);
    EXPECT_EQ(bea(), "In");
    EXPECT_EQ(office.person(QStringLiteral("Cy Cole")).text(field::Situation), "In");
    EXPECT_TRUE(office.logRows().empty());
    // Each board removes its own presence file when it ends.
    EXPECT_FALSE(madeBesideTheTables().contains(QRegularExpression(".*\\.presence"))) << "each removes its own";
}

// Writers through one computer's mount and readers (list, log, check) through another's, on a share
// whose locks do not reach: each reader takes part in the presence cross-check and reads through a
// read-only connection, so no read undoes a writer's change under way. The tables stay whole, and
// every change that a writer was told was done is kept.
TEST_F(NetworkShare, ReadersThroughAnotherComputersMountNeverUndoAWritersChange)
{
    // Four writers switch their own person between In and Lunch through mount 0 for 20 seconds,
    // while three readers run list, log and check through mount 1. A single loop polls every
    // program every 5 ms without an event loop.
    mountTwice(QStringLiteral("glusterfs"));
    constexpr int Writers = 4;
    constexpr int SecondsOfWork = 20;
    struct Writer
    {
        QString name;
        QProcess process;
        bool started = false;
        QString status = QStringLiteral("In"); // as last set by a command that exited 0
        QString asked;
        // In-to-Lunch changes that reported success. Each one opened one log row.
        int absencesBegun = 0;
    };
    // A std::list keeps each QProcess at a fixed address, since a QProcess can be neither copied
    // nor moved.
    std::list<Writer> writers;
    for (int k = 1; k <= Writers; ++k) {
        writers.emplace_back().name = QStringLiteral("Writer %1").arg(k);
        office.addPerson(writers.back().name);
    }
    const QStringList readings[] = {{"list"}, {"log"}, {"check"}};
    struct Reader
    {
        QProcess process;
        bool started = false;
    };
    std::list<Reader> readers(3);
    int readingsDone = 0;
    int changesDone = 0;
    int readerCrashes = 0;
    QElapsedTimer clock;
    clock.start();
    // A started program that has ended, seen without an event loop.
    const auto ended = [](QProcess& process) {
        // waitForFinished(1) waits at most a millisecond and notes the end of a process that has
        // exited, so its exit status can be read without an event loop.
        return process.state() == QProcess::NotRunning || process.waitForFinished(1);
    };
    bool working = true;
    bool running = true;
    while (working || running) {
        // Once 20 seconds have passed no program is started, and the loop goes on until every
        // started one has ended.
        working = clock.elapsed() < SecondsOfWork * 1000;
        running = false;
        for (Writer& writer : writers) {
            if (writer.started && !ended(writer.process)) {
                running = true;
                continue;
            }
            // Only a normal exit with code 0 counts as done. A refused set leaves status and
            // counts as they were, and the next command asks for the same change again.
            if (writer.started && writer.process.exitStatus() == QProcess::NormalExit &&
                writer.process.exitCode() == 0) {
                if (writer.asked == QLatin1String("Lunch") && writer.status == QLatin1String("In")) {
                    ++writer.absencesBegun;
                }
                writer.status = writer.asked;
                ++changesDone;
            }
            writer.started = false;
            if (working) {
                // Alternates each person between Lunch and In from the last status reported done.
                writer.asked = writer.status == QLatin1String("In") ? QStringLiteral("Lunch") : QStringLiteral("In");
                writer.process.start(QStringLiteral(TARNBECK_BOARDCTL),
                                     {"--folder", mounts->at(0), "set", writer.name, writer.asked});
                writer.started = running = true;
            }
        }
        int next = 0;
        for (Reader& reader : readers) {
            // next restarts at 0 on each pass, so reader k always runs readings[k % 3].
            const QStringList& reading = readings[next++ % 3];
            if (reader.started && !ended(reader.process)) {
                running = true;
                continue;
            }
            // Crashes are counted and must be none. A reader that refuses with a non-zero exit is
            // allowed.
            if (reader.started && reader.process.exitStatus() == QProcess::CrashExit) {
                ++readerCrashes;
            }
            reader.started = false;
            if (working) {
                reader.process.start(QStringLiteral(TARNBECK_BOARDCTL),
                                     QStringList{"--folder", mounts->at(1)} + reading);
                reader.started = running = true;
                ++readingsDone;
            }
        }
        QThread::msleep(5);
    }
    EXPECT_EQ(readerCrashes, 0);
    EXPECT_GT(readingsDone, 10);

    // Each table is opened read-only with SQLite and must pass integrity_check.
    for (const QString& table : {InOutTable, EventLogTable, ChoicesTable, BackAtTable}) {
        SQLite::Database database(office.path(table).toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(database.execAndGet("PRAGMA integrity_check").getString(), "ok") << table.toStdString();
    }
    const std::vector<Record> log = office.logRows();
    for (const Writer& writer : writers) {
        // The log must hold exactly one row per absence begun, none lost and none extra. The
        // roster must show the last status reported done.
        const auto rows = std::count_if(log.begin(), log.end(),
                                        [&](const Record& row) { return row.text(field::Logon) == writer.name; });
        EXPECT_EQ(rows, writer.absencesBegun) << writer.name.toStdString() << ": an absence begun was lost";
        EXPECT_EQ(office.person(writer.name).text(field::Situation), writer.status)
            << writer.name.toStdString() << ": the last change reported done was lost";
    }
    // Printed so that a run shows how much work was actually done.
    std::cout << "changes reported done: " << changesDone << ", readings: " << readingsDone << std::endl;
}

// An overlay mounted over a share: what is changed through it would land in its upper layer, on
// this computer only, so nothing is changed through it.
TEST_F(NetworkShare, NothingIsChangedThroughAnOverlayOverAShare)
{
    mountTwice();
    QTemporaryDir layers;
    QDir(layers.path()).mkpath(QStringLiteral("upper"));
    QDir(layers.path()).mkpath(QStringLiteral("work"));
    QDir(layers.path()).mkpath(QStringLiteral("merged"));
    const QString merged = QDir(layers.path()).filePath(QStringLiteral("merged"));
    // The share's mount is the lower layer of the overlay, and the upper and work layers are local
    // folders. If the overlay cannot be mounted, the test is skipped.
    const ProgramOutcome mounted =
        run("mount", {"-t", "overlay", "overlay", "-o",
                      QStringLiteral("lowerdir=%1,upperdir=%2/upper,workdir=%2/work").arg(mounts->at(0), layers.path()),
                      merged});
    if (mounted.exitCode != 0) {
        GTEST_SKIP() << "no overlay over an sshfs mount here: " << mounted.err.toStdString();
    }
    // Unmounts the overlay when the test leaves, including after a failed expectation.
    struct Unmount
    {
        QString point;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {point}); }
    } unmount{merged};

    const FolderFileSystem system = FolderFileSystem::ofFolder(merged);
    // The overlay is judged by the sshfs under it, so its locks stay here.
    EXPECT_EQ(system.reach, LockReach::StaysHere) << system.why.toStdString();
    EXPECT_TRUE(system.why.contains("fuse.sshfs")) << system.why.toStdString();
    const ProgramOutcome set = run(TARNBECK_BOARDCTL, {"--folder", merged, "set", "Bea Baker", "Lunch"});
    EXPECT_EQ(set.exitCode, 1) << set.err.toStdString();
    EXPECT_TRUE(set.err.contains("upper layer")) << set.err.toStdString();
    const ProgramOutcome check = run(TARNBECK_BOARDCTL, {"--folder", merged, "check"});
    EXPECT_TRUE(check.out.contains("PROBLEM  file system overlay")) << check.out.toStdString();
    EXPECT_EQ(bea(), "In");
    // Neither the layer folder nor the upper layer gains a file.
    EXPECT_EQ(QDir(layers.path()).entryList({"*.dat"}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(QDir(layers.path()).filePath("upper")).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList())
        << "nothing was written into the upper layer";
}

} // namespace
