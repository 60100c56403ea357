#include "widgets/StartupGate.h"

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
    for (const RunningCopyWindow& window : windows) {
        if (!finder.isShown(window.windowClass, window.caption)) {
            continue;
        }
        for (const QString& box : window.boxes) {
            prompter.information(box);
        }
        if (window.bringToFront) {
            finder.bringToFront(window.windowClass, window.caption);
        }
        return true;
    }
    return false;
}

bool passesFolderChecks(Prompter& prompter, const QString& folder, const FolderCheckTexts& texts)
{
    BusyCursor::show();
    auto fail = [](auto&&... boxes) {
        (boxes(), ...);
        BusyCursor::restoreNormal();
        return false;
    };
    if (!board::repairUnderWay(folder).isEmpty()) {
        return fail([&] { prompter.information(texts.repairRunning); });
    }
    const QStringList officeFiles = {board::InOutTable, board::EventLogTable, board::ChoicesTable, board::BackAtTable,
                                     board::NamesIndex};
    if (std::none_of(officeFiles.begin(), officeFiles.end(),
                     [&](const QString& file) { return FileNames::exists(folder, file); })) {
        return fail([&] { prompter.information(texts.notAnOfficeFolder(folder)); });
    }
    if (!FileNames::exists(folder, board::NamesIndex)) {
        return fail([&] { prompter.information(texts.namesIndexMissing); },
                    [&] { prompter.information(board::repairAdvice()); });
    }
    for (const QString& table : {board::EventLogTable, board::InOutTable}) {
        if (!FileNames::exists(folder, table)) {
            return fail([&] { prompter.information(texts.tableMissing(table)); });
        }
    }
    return true;
}

} // namespace tarnbeck
