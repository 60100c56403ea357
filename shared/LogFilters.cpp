/*
 * Writes the history log's filter conditions as text: by person, by a span of days, and the two
 * joined.
 */
#include "shared/LogFilters.h"

#include "engine/Condition.h"
#include "shared/BoardTables.h"

namespace tarnbeck::LogFilters {

using namespace board;

QString person(const QString& name)
{
    return Condition::equals(field::Logon, name);
}

QString dateRange(const QDate& first, const QDate& last)
{
    const QString iso = QStringLiteral("yyyy-MM-dd");
    // Dates are quoted in ISO form so the comparison works on stored moments. Adding a day to last
    // ends the span at the midnight after it, so a one-day span runs from that day's midnight to
    // the next.
    return field::Time_Out + QLatin1String(" >= ") + Condition::quoted(first.toString(iso)) + QLatin1String(" AND ") +
           field::Time_Out + QLatin1String(" <= ") + Condition::quoted(last.addDays(1).toString(iso));
}

QString both(const QString& left, const QString& right)
{
    // When both are empty the result is empty.
    if (left.isEmpty() || right.isEmpty()) {
        return left.isEmpty() ? right : left;
    }
    return QLatin1Char('(') + left + QLatin1String(") AND (") + right + QLatin1Char(')');
}

} // namespace tarnbeck::LogFilters
