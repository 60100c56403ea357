/*
 * Opens the history log filtered to one person and writes notes into that person's last row.
 */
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

void postNotesToLastAbsence(Table& log, const QString& empName, const QString& notes)
{
    try {
        openOnLastRowOf(log, empName);
        log.edit();
        log.setValue(board::field::Job_Site, notes);
        log.post();
    } catch (...) {
        // The failure may come from opening itself, so the log is closed only when it is open,
        // before rethrowing.
        if (log.isOpen()) {
            log.close();
        }
        throw;
    }
    log.close();
}

} // namespace tarnbeck
