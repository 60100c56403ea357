#include "lobbyboard/StartupChecks.h"

#include "lobbyboard/LobbyTexts.h"
#include "widgets/StartupGate.h"

namespace tarnbeck {

using namespace lobby;

StartupOutcome passesStartupChecks(Prompter& prompter, WindowFinder& finder, const QString& folder)
{
    // The logs window open means a board runs, and says so with its own box.
    const QList<RunningCopyWindow> otherCopy = {
        {LogsWindowClass, LogsWindowCaption, {LogsOpen}, false},
        {MainWindowClass, MainWindowCaption, {AlreadyRunning, AlreadyRunningHelp}, true},
    };
    if (anotherCopyRuns(prompter, finder, otherCopy)) {
        return StartupOutcome::AnotherCopyRuns;
    }
    return passesFolderChecks(prompter, folder, {RepairRunning, NamesIndexMissing, &tableMissing, &notAnOfficeFolder})
               ? StartupOutcome::Passed
               : StartupOutcome::Failed;
}

} // namespace tarnbeck
