/*
 * Checks the start-up guard against a second running copy, using the real LocalWindowFinder
 * instead of a fake one. Test widgets are announced under the program's window classes and
 * captions with WindowAnnouncer, then MyBoard::start is called with services that carry the real
 * finder. A start that finds a matching window shows the "already running" box and the help for
 * that window, and it must end holding no table. A window whose class and caption do not belong
 * together does not block the start.
 */
#include "myboard/MyFixture.h"
#include "myboard/MyTexts.h"
#include "myboard/TfrmMainMenu.h"
#include "widgets/WindowAnnouncer.h"
#include "widgets/WindowFinder.h"

#include <QTest>
#include <QWidget>

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

// Windows announced for real, found through the same finder as every program's.
class RunningCopyWindowsTest : public MyFixture
{
protected:
    // Copies the fixture's services but swaps in the real finder; the fields are listed in the
    // aggregate's order, so a new field in MyServices needs this list updated.
    my::MyServices realFinderServices()
    {
        my::MyServices s = services();
        return {s.prompter, localFinder, s.clock, s.WinUserName, s.loginArgument, s.folder};
    }

    LocalWindowFinder localFinder;
};

TEST_F(RunningCopyWindowsTest, AShownBoardWindowEndsTheStartWithTheBoardsHelp)
{
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    QWidget statusWindow;
    QWidget boardWindow;
    WindowAnnouncer status(&statusWindow, my::StatusWindowClass, my::StatusWindowCaption);
    WindowAnnouncer summary(&boardWindow, my::BoardWindowClass, my::BoardWindowCaption);
    prompter.expect(ScriptedPrompter::Kind::Information, my::AlreadyRunning);
    // When both windows are present, the board's key help is the one shown.
    prompter.expect(ScriptedPrompter::Kind::Information, my::alreadyRunningHelp(my::BoardWindowKeys));

    board = my::MyBoard::start(realFinderServices());

    EXPECT_FALSE(board);
    EXPECT_FALSE(anyTableHeld());
}

TEST_F(RunningCopyWindowsTest, AWindowOfOneClassWithTheOthersCaptionIsNotThisProgram)
{
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    QWidget other;
    // The status window's class paired with the board's caption matches neither window, so the
    // start goes ahead.
    WindowAnnouncer announcer(&other, my::StatusWindowClass, my::BoardWindowCaption);

    board = my::MyBoard::start(realFinderServices());

    EXPECT_TRUE(board);
}

TEST_F(RunningCopyWindowsTest, AMinimisedOrHiddenStatusWindowStillKeepsASecondCopyOut)
{
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    board = my::MyBoard::start(realFinderServices());
    ASSERT_TRUE(board);
    // A real status window for the first board, so its visibility can be changed below.
    my::TfrmMainMenu window(*board.dm, *board.session, prompter, clock);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const char* how : {"minimised", "hidden"}) {
        SCOPED_TRACE(how);
        if (QByteArray(how) == "minimised") {
            window.showMinimized();
        } else {
            window.hide();
        }
        prompter.expect(ScriptedPrompter::Kind::Information, my::AlreadyRunning);
        prompter.expect(ScriptedPrompter::Kind::Information, my::alreadyRunningHelp(my::StatusWindowKeys));
        // Each pass makes a second start attempt that must be refused while the first window is
        // minimised or hidden; the refused board goes out of scope at the end of the pass.
        const my::MyBoard second = my::MyBoard::start(realFinderServices());
        EXPECT_FALSE(second);
        EXPECT_TRUE(prompter.scriptDone());
    }
}

} // namespace
