/*
 * Starts the individual user's program: MyBoard::start checks for another running copy and the
 * office folder, then builds the office presence, the data module and the status session in that
 * order, each later part resting on the one before. A failed start returns a board flagged failed,
 * its boxes shown; another running copy returns an empty board without the flag. makeStatusWindow
 * then builds the status window over a started board's data module and session, so it needs both
 * to be set.
 */
#include "myboard/MyBoard.h"

#include "engine/OfficePresence.h"
#include "myboard/MyTexts.h"
#include "myboard/StatusSession.h"
#include "myboard/Tdm1.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/BoardTexts.h"
#include "shared/ProgramMustEnd.h"
#include "shared/Prompter.h"
#include "shared/ReadOnlyOffice.h"
#include "widgets/BusyCursor.h"
#include "widgets/StartupGate.h"

#include <QCoreApplication>

namespace tarnbeck::my {

MyBoard::MyBoard() = default;
MyBoard::MyBoard(MyBoard&&) noexcept = default;
MyBoard& MyBoard::operator=(MyBoard&&) noexcept = default;

// The session is reset before the data module it was built on; the presence, declared first, is
// destroyed last by the implicit member destruction.
MyBoard::~MyBoard()
{
    session.reset();
    dm.reset();
}

namespace {

MyBoard failedStart()
{
    MyBoard board;
    board.failed = true;
    return board;
}

} // namespace

MyBoard MyBoard::start(const MyServices& services)
{
    // The board window shown means a copy runs whose status window is minimised: nothing to bring up.
    const QList<RunningCopyWindow> otherCopy = {
        {BoardWindowClass, BoardWindowCaption, {AlreadyRunning, alreadyRunningHelp(BoardWindowKeys)}, false},
        {StatusWindowClass, StatusWindowCaption, {AlreadyRunning, alreadyRunningHelp(StatusWindowKeys)}, true},
    };
    // failed stays false here, which tells this case apart from the failed starts below.
    if (anotherCopyRuns(services.prompter, services.finder, otherCopy)) {
        return {};
    }
    if (!passesFolderChecks(services.prompter, services.folder,
                            {RepairRunning, NamesIndexMissing, &tableMissing, &notAnOfficeFolder})) {
        return failedStart();
    }
    MyBoard board;
    // Any part built before an exception is released with board when the function returns, session
    // before dm before presence.
    try {
        BusyCursorScope busy;
        board.presence =
            ReadOnlyOffice::keepPresence(services.prompter, services.folder, QCoreApplication::applicationName());
        board.dm = std::make_unique<Tdm1>(services.folder, services.prompter, services.clock);
        UserIdentity::Services identity{services.prompter, services.WinUserName, services.loginArgument};
        identity.restoreNormalCursor = [] { BusyCursor::restoreNormal(); };
        board.session = std::make_unique<StatusSession>(*board.dm, std::move(identity));
    } catch (const ProgramMustEnd&) {
        return failedStart();
    } catch (const std::exception& error) {
        // The cursor is restored before the box appears, since the busy state may still be
        // showing.
        BusyCursor::restoreNormal();
        services.prompter.information(board::officeRefusal(error, networkRefused()));
        return failedStart();
    }
    return board;
}

std::unique_ptr<TfrmMainMenu> makeStatusWindow(MyBoard& board, Prompter& prompter, const Clock& clock)
{
    try {
        return std::make_unique<TfrmMainMenu>(*board.dm, *board.session, prompter, clock);
    } catch (const std::exception& error) {
        BusyCursor::restoreNormal();
        prompter.information(board::officeRefusal(error, networkRefused()));
        return nullptr;
    }
}

} // namespace tarnbeck::my
