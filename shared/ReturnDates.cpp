/*
 * Computes the return date a status change writes, skipping the weekend for "Gone For The Day".
 */
#include "shared/ReturnDates.h"

#include "shared/BoardTexts.h"

namespace tarnbeck {

QDate nextWorkingDay(const QDate& today)
{
    switch (today.dayOfWeek()) {
    // Friday plus 3 days and Saturday plus 2 both land on Monday.
    case Qt::Friday:
        return today.addDays(3);
    case Qt::Saturday:
        return today.addDays(2);
    default:
        return today.addDays(1);
    }
}

QDate returnDateFor(const QString& title, const QDate& today, Qt::CaseSensitivity goneForTheDayCase)
{
    return title.compare(board::GoneForTheDay, goneForTheDayCase) == 0 ? nextWorkingDay(today) : today;
}

} // namespace tarnbeck
