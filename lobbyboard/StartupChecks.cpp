#include "lobbyboard/StartupChecks.h"

#include "engine/FileNames.h"
#include "lobbyboard/LobbyTexts.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/Prompter.h"
#include "widgets/BusyCursor.h"
#include "widgets/WindowFinder.h"

namespace tarnbeck {

using namespace lobby;

bool passesStartupChecks(Prompter& prompter, WindowFinder& finder, const QString& folder)
{
    const bool boardShown = finder.isShown(MainWindowClass, MainWindowCaption);
    const bool logsShown = finder.isShown(LogsWindowClass, LogsWindowCaption);
    if (boardShown && !logsShown) {
        prompter.information(AlreadyRunning);
        prompter.information(AlreadyRunningHelp);
        finder.bringToFront(MainWindowClass, MainWindowCaption);
        return false;
    }
    if (logsShown) {
        prompter.information(LogsOpen);
        return false;
    }

    BusyCursor::show();
    auto fail = [](auto&&... boxes) {
        (boxes(), ...);
        BusyCursor::restoreNormal();
        return false;
    };
    if (FileNames::exists(folder, board::RosterRepairMarker) || FileNames::exists(folder, board::LogRepairMarker)) {
        return fail([&] { prompter.information(RepairRunning); });
    }
    if (!FileNames::exists(folder, board::NamesIndex)) {
        return fail([&] { prompter.information(NamesIndexMissing); },
                    [&] { prompter.information(board::repairAdvice()); });
    }
    for (const QString& table : {board::EventLogTable, board::InOutTable}) {
        if (!FileNames::exists(folder, table)) {
            return fail([&] { prompter.information(tableMissing(table)); });
        }
    }
    return true;
}

} // namespace tarnbeck
