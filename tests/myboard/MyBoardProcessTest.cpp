/*
 * Runs the individual user's program as real child processes to check that only one copy runs at a
 * time. A second copy started while the first shows its status window must print the two
 * already-running boxes and end, and the first copy must keep running. Every process is started
 * through startUnattended under a QObject owner, so it is destroyed with the test.
 * LocalWindowFinder finds the first copy's window by its class and caption. Unattended programs
 * print their information boxes to standard output, and informationLines builds the exact text
 * each test expects.
 */
#include "myboard/MyTexts.h"
#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"
#include "widgets/WindowFinder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace tarnbeck;
using tarnbeck::test::TempOffice;

namespace {

// The login name is the program's only argument. The caller's parent owns the process, so the
// process is deleted with that QObject.
QProcess* startMyBoard(const QString& folder, const QString& login, QObject* parent)
{
    auto* process = new QProcess(parent);
    test::startUnattended(*process, QStringLiteral(TARNBECK_MYBOARD), folder, {login});
    return process;
}

// What an unattended program writes for its information boxes.
QString informationLines(const QStringList& texts)
{
    QString lines;
    for (const QString& text : texts) {
        lines += QStringLiteral("information: ") + text + QLatin1Char('\n');
    }
    // Each carriage return is turned into a backslash followed by r, matching the expected output.
    // For example, "A\rB" gives the line "information: A\rB" with a real backslash.
    return lines.replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

// Polls every 50 ms for up to 20 seconds. It then asks once more, so a window that appears during
// the last sleep still counts.
bool waitUntilShown(LocalWindowFinder& finder)
{
    QElapsedTimer waited;
    waited.start();
    while (!finder.isShown(my::StatusWindowClass, my::StatusWindowCaption) && waited.elapsed() < 20000) {
        QThread::msleep(50);
    }
    return finder.isShown(my::StatusWindowClass, my::StatusWindowCaption);
}

TEST(MyBoardProcess, ABurstOfIdleConnectionsDoesNotLetASecondCopyRun)
{
    TempOffice office;
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    QObject owner;
    LocalWindowFinder finder;
    // A copy already running on this machine would answer in place of the test's copies, so the
    // test stops at once.
    ASSERT_FALSE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption)) << "another copy is running";

    // The first copy may hold few files, so that a burst of callers can use up what it may open.
    auto* first = new QProcess(&owner);
    // The modifier runs in the child after the fork and before the exec. Only the first copy gets
    // the limit of 64 descriptors; the second copy, started later, keeps the normal limit.
    first->setChildProcessModifier([] {
        const rlimit few{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &few);
    });
    test::startUnattended(*first, QStringLiteral(TARNBECK_MYBOARD), office.folder(), {QStringLiteral("bob")});
    // If the window never appears, the first copy's output and errors show why it did not start.
    ASSERT_TRUE(waitUntilShown(finder)) << first->readAllStandardOutput().toStdString()
                                        << first->readAllStandardError().toStdString();

    // Another program connects over and over and says nothing.
    const QString socket = LocalWindowFinder::socketPath(my::StatusWindowClass, my::StatusWindowCaption);
    std::vector<std::unique_ptr<QLocalSocket>> callers;
    // Up to 100 connections are opened and held. A connection that does not complete within 200 ms
    // is not kept, so only connections the first copy accepted stay open.
    for (int i = 0; i < 100; ++i) {
        auto caller = std::make_unique<QLocalSocket>();
        caller->connectToServer(socket);
        if (caller->waitForConnected(200)) {
            callers.push_back(std::move(caller));
        }
    }
    QThread::msleep(200); // the first copy takes the calls in
    // Destroying the sockets closes every held connection before the second copy starts.
    callers.clear();

    QProcess* second = startMyBoard(office.folder(), QStringLiteral("bob"), &owner);
    // A second copy still running after 20 seconds is killed, so it cannot outlive the test, and
    // the failure is then reported.
    const bool ended = second->waitForFinished(20000);
    if (!ended) {
        second->kill();
        second->waitForFinished();
    }
    EXPECT_TRUE(ended) << "a second copy runs beside the first";
    // The second copy must still reach the first copy through the socket and print both boxes,
    // rather than start a board of its own.
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()).toStdString(),
              informationLines({my::AlreadyRunning, my::alreadyRunningHelp(my::StatusWindowKeys)}).toStdString());
    EXPECT_TRUE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption)) << "the first copy is still found";
    ASSERT_TRUE(first->waitForStarted(1000));
    EXPECT_EQ(first->state(), QProcess::Running);
    QElapsedTimer waited;
    waited.start();
    // Retries bringing the window to the front for up to 20 seconds, because the first copy may
    // need time before it answers again after the burst.
    while (!finder.bringToFront(my::StatusWindowClass, my::StatusWindowCaption) && waited.elapsed() < 20000) {
        QThread::msleep(100);
    }
    EXPECT_TRUE(finder.bringToFront(my::StatusWindowClass, my::StatusWindowCaption))
        << "once the callers are gone the first copy answers again";
    // terminate acts as the end of a session. Exit code 0 shows that the first copy ended normally
    // after the burst.
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitCode(), 0);
}

TEST(MyBoardProcess, EventTitlesTheStatusWindowCannotReadGiveTheNetworkBox)
{
    TempOffice office;
    // The test plants a table file directly in the folder, so a server office is skipped.
    SKIP_ON_A_SERVER_OFFICE(office);
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    // The event-title file is replaced by an SQLite database whose Choices table has only a Title
    // column.
    ASSERT_TRUE(QFile::remove(office.path(QStringLiteral("Choices.dat"))));
    {
        SQLite::Database titles(office.path(QStringLiteral("Choices.dat")).toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        titles.exec("CREATE TABLE Choices (Title TEXT)"); // a table, but not of event titles
        titles.exec("INSERT INTO Choices VALUES ('In')");
    }
    QObject owner;
    QProcess* program = startMyBoard(office.folder(), QStringLiteral("bob"), &owner);
    // finishProgram waits for the program and gathers its output, its errors and its exit code.
    const test::ProgramOutcome outcome = test::finishProgram(*program);
    // The only box shown is the network box, and exit code 1 shows the status window never opened.
    EXPECT_EQ(outcome.out.toStdString(), informationLines({my::networkRefused()}).toStdString())
        << outcome.err.toStdString();
    EXPECT_EQ(outcome.exitCode, 1) << "the program could not start";
}

TEST(MyBoardProcess, ASecondCopyShowsItsBoxesAndTheFirstEndsWithTheSession)
{
    TempOffice office;
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    QObject owner;
    LocalWindowFinder finder;
    ASSERT_FALSE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption)) << "another copy is running";

    QProcess* first = startMyBoard(office.folder(), QStringLiteral("bob"), &owner);
    QElapsedTimer waited;
    waited.start();
    while (!finder.isShown(my::StatusWindowClass, my::StatusWindowCaption) && waited.elapsed() < 20000) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption))
        << first->readAllStandardOutput().toStdString() << first->readAllStandardError().toStdString();

    QProcess* second = startMyBoard(office.folder(), QStringLiteral("bob"), &owner);
    ASSERT_TRUE(second->waitForFinished(20000));
    // The same text informationLines would give, built by hand with the same carriage-return
    // escaping.
    QString expected = QStringLiteral("information: ") + my::AlreadyRunning + QStringLiteral("\ninformation: ") +
                       my::alreadyRunningHelp(my::StatusWindowKeys) + QStringLiteral("\n");
    expected.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()).toStdString(), expected.toStdString());
    // Finding the first copy is not an error: the second copy ends with exit code 0.
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(first->waitForStarted(1000));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption)) << "the first copy stays";

    first->terminate(); // the session ends: the tables are closed and the program ends
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    // Once the first copy has ended, no status window is left to be found.
    EXPECT_FALSE(finder.isShown(my::StatusWindowClass, my::StatusWindowCaption));
}

} // namespace
