#pragma once

#include <QString>

namespace tarnbeck::board {

// The set-aside table that lies in `folder` while a repair or upgrade of the installation is under
// way (the history log's first, then the roster's), as it is named there; empty when there is none.
// While it lies there no program changes a status: the repair would copy its own rows over the change.
QString repairUnderWay(const QString& folder);

} // namespace tarnbeck::board
