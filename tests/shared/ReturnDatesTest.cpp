/*
 * Checks the return dates for absences. nextWorkingDay skips the weekend, and returnDateFor moves
 * the date ahead only for the gone-for-the-day status, matched with the case sensitivity it is
 * given.
 */
#include "shared/ReturnDates.h"

#include <gtest/gtest.h>

using namespace tarnbeck;

TEST(ReturnDates, GoneForTheDayReturnsOnTheNextWorkingDay)
{
    const QDate monday(2026, 12, 7);
    // For example, Friday plus 3 days, Saturday plus 2 and Sunday plus 1 all land on Monday.
    const QList<int> daysAhead = {1, 1, 1, 1, 3, 2, 1}; // Monday .. Sunday
    for (int day = 0; day < 7; ++day) {
        const QDate today = monday.addDays(day);
        EXPECT_EQ(nextWorkingDay(today), today.addDays(daysAhead.at(day))) << today.toString().toStdString();
    }
    EXPECT_EQ(nextWorkingDay(QDate(2026, 12, 11)).dayOfWeek(), Qt::Monday);
    EXPECT_EQ(nextWorkingDay(QDate(2026, 12, 12)).dayOfWeek(), Qt::Monday);
}

TEST(ReturnDates, OnlyGoneForTheDayLooksAhead)
{
    const QDate friday(2026, 12, 11);
    const QDate monday(2026, 12, 14);
    EXPECT_EQ(returnDateFor(QStringLiteral("Gone For The Day"), friday, Qt::CaseSensitive), monday);
    // When matching is case-sensitive, the upper-case text is a different status, so today's date
    // is kept.
    EXPECT_EQ(returnDateFor(QStringLiteral("GONE FOR THE DAY"), friday, Qt::CaseSensitive), friday);
    EXPECT_EQ(returnDateFor(QStringLiteral("GONE FOR THE DAY"), friday, Qt::CaseInsensitive), monday);
    EXPECT_EQ(returnDateFor(QStringLiteral("Vacation"), friday, Qt::CaseInsensitive), friday);
}
