#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Dates and times as the user's regional settings write them.
namespace tarnbeck::DateTexts {

// The short date format; empty for no date.
QString shortDate(const QDate& date);
// The long time format (hours, minutes and seconds), without a time zone; empty for no time.
QString longTime(const QTime& time);
// The short date and the long time, with a blank between; empty for no moment.
QString dateTime(const QDateTime& moment);

} // namespace tarnbeck::DateTexts
