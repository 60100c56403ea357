/*
 * Reports the first repair marker file found in the folder, the log's before the roster's, by its
 * name as it lies there; empty when neither exists.
 */
#include "shared/RepairMarkers.h"

#include "engine/FileNames.h"
#include "shared/BoardTables.h"

#include <QFileInfo>

namespace tarnbeck::board {

QString repairUnderWay(const QString& folder)
{
    for (const QString& marker : {LogRepairMarker, RosterRepairMarker}) {
        if (FileNames::exists(folder, marker)) {
            return QFileInfo(FileNames::resolve(folder, marker)).fileName();
        }
    }
    return {};
}

} // namespace tarnbeck::board
