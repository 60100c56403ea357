#include "shared/PersonLog.h"

#include "engine/Condition.h"
#include "engine/Table.h"
#include "shared/BoardTables.h"

namespace tarnbeck {

void openOnLastRowOf(Table& log, const QString& empName)
{
    const QString condition = Condition::equals(board::field::Logon, empName);
    log.open();
    log.setFilter(condition);
    log.setFiltered(true);
    log.last();
}

} // namespace tarnbeck
