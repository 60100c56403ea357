/*
 * Builds a running board in a fixed order: the start-up checks, then the office presence, the data
 * module and the main window, each owned by the returned value. A board that could not start comes
 * back with failed set and no window. The caller can therefore tell "another copy runs" (empty,
 * not failed) from "could not start". AppException decides whether an error no command handled
 * lets the program go on.
 */
#include "lobbyboard/LobbyBoard.h"

#include "engine/EngineError.h"
#include "engine/OfficePresence.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/StartupChecks.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmSummary.h"
#include "shared/BoardTexts.h"
#include "shared/Prompter.h"
#include "shared/ReadOnlyOffice.h"
#include "widgets/BusyCursor.h"

#include <QCoreApplication>

namespace tarnbeck {

LobbyBoard::LobbyBoard() = default;
LobbyBoard::LobbyBoard(LobbyBoard&&) noexcept = default;
LobbyBoard& LobbyBoard::operator=(LobbyBoard&&) noexcept = default;

// The window goes first because it was made from *dm. The data module goes next, and presence,
// declared first, is destroyed last so it outlives the tables.
LobbyBoard::~LobbyBoard()
{
    window.reset();
    dm.reset();
}

namespace {

LobbyBoard failedBoard()
{
    LobbyBoard board;
    board.failed = true;
    return board;
}

} // namespace

LobbyBoard LobbyBoard::start(const LobbyServices& services)
{
    LobbyBoard board;
    switch (passesStartupChecks(services.prompter, services.finder, services.folder)) {
    case StartupOutcome::AnotherCopyRuns:
        // An empty board that is not failed: nothing went wrong, and the program just ends.
        return board;
    case StartupOutcome::Failed:
        return failedBoard();
    case StartupOutcome::Passed:
        break;
    }
    try {
        BusyCursorScope busy;
        // The presence is made before the data module so it exists for as long as any table does.
        board.presence =
            ReadOnlyOffice::keepPresence(services.prompter, services.folder, QCoreApplication::applicationName());
        board.dm = std::make_unique<Tdm1>(services.folder, services.prompter, services.clock);
        board.window = std::make_unique<TfrmSummary>(*board.dm, services.prompter, services.settingsPath);
    } catch (const ProgramMustEnd&) {
        // ProgramMustEnd becomes a failed board and no further box is shown here.
        return failedBoard();
    } catch (const std::exception& error) {
        // The scope's hourglass has already ended, but the start-up checks leave the hourglass on
        // when they pass. It is cleared so the refusal box shows a normal cursor.
        BusyCursor::restoreNormal();
        services.prompter.information(board::officeRefusal(error, lobby::networkRefused()));
        return failedBoard();
    }
    return board;
}

bool LobbyBoard::AppException(Prompter& prompter, const std::exception& error)
{
    // This needs a window: before the board exists, an unreachable server is handled like any
    // other error, and the caller ends the program.
    if (window && isServerUnreachable(error)) {
        window->serverLost(QString::fromUtf8(error.what()));
        prompter.information(QString::fromUtf8(error.what()));
        return false;
    }
    prompter.error(QString::fromUtf8(error.what()));
    if (dm) {
        dm->closeTables();
    }
    return true;
}

} // namespace tarnbeck
