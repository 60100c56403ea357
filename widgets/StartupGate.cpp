/*
 * Holds the start-up gates a program passes before opening any tables. anotherCopyRuns checks the
 * given windows in order and stops at the first one found. passesFolderChecks runs the folder
 * tests in a fixed order and stops at the first failure. Each failure shows its boxes and restores
 * the normal cursor; when all tests pass, the hourglass stays on for the loading that follows.
 */
#include "widgets/StartupGate.h"

#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "shared/BoardTables.h"
#include "shared/BoardTexts.h"
#include "shared/Prompter.h"
#include "shared/RepairMarkers.h"
#include "widgets/BusyCursor.h"
#include "widgets/WindowFinder.h"

#include <algorithm>

namespace tarnbeck {

bool anotherCopyRuns(Prompter& prompter, WindowFinder& finder, const QList<RunningCopyWindow>& windows)
{
    // Only the first shown window in the list acts; later entries are not checked.
    for (const RunningCopyWindow& window : windows) {
        if (!finder.isShown(window.windowClass, window.caption)) {
            continue;
        }
        for (const QString& box : window.boxes) {
            prompter.information(box);
        }
        // The boxes are shown before the other copy is brought to the front, so they are answered
        // here first.
        if (window.bringToFront) {
            finder.bringToFront(window.windowClass, window.caption);
        }
        return true;
    }
    return false;
}

namespace {

// Any of an office's tables, or the roster's name index: a damaged office, but an office.
bool holdsAnyOfficeFile(const QString& folder)
{
    // An empty folder, or one with unrelated files, yields false; any single table file or the
    // name index is enough for true.
    const QList<TableDefinition> tables = board::allDefinitions();
    return FileNames::exists(folder, board::NamesIndex) ||
           std::any_of(tables.begin(), tables.end(),
                       [&](const TableDefinition& table) { return FileNames::exists(folder, table.fileName); });
}

} // namespace

bool passesFolderChecks(Prompter& prompter, const QString& folder, const FolderCheckTexts& texts)
{
    BusyCursor::show();
    // Runs each given box in argument order through a fold expression, then restores the cursor
    // and answers false, so every failing branch ends the same way.
    auto fail = [](auto&&... boxes) {
        (boxes(), ...);
        BusyCursor::restoreNormal();
        return false;
    };
    try {
        // A non-empty result means a repair is under way; only the repairRunning box is shown, and
        // no later test runs.
        if (!board::repairUnderWay(folder).isEmpty()) {
            return fail([&] { prompter.information(texts.repairRunning); });
        }
        // This test comes before the name-index test, so a folder that is no office at all is not
        // reported as missing its index.
        if (!holdsAnyOfficeFile(folder)) {
            return fail([&] { prompter.information(texts.notAnOfficeFolder(folder)); });
        }
        if (!FileNames::exists(folder, board::NamesIndex)) {
            // Two boxes in sequence: the missing index, then how to repair it.
            return fail([&] { prompter.information(texts.namesIndexMissing); },
                        [&] { prompter.information(board::repairAdvice()); });
        }
        // The history log is checked before the roster, so with both missing only the log's box
        // appears.
        for (const QString& table : {board::EventLogTable, board::InOutTable}) {
            if (!FileNames::exists(folder, table)) {
                return fail([&] { prompter.information(texts.tableMissing(table)); });
            }
        }
    } catch (const EngineError& error) {
        // The office's server file cannot be read, or its server not reached or not let in: its reason.
        return fail([&] { prompter.error(error.message()); });
    }
    // The hourglass set above is left on for the caller.
    return true;
}

} // namespace tarnbeck
