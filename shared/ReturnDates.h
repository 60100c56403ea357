#pragma once

#include <QDate>
#include <QString>

namespace tarnbeck {

// The next working day counted from `today`: Sunday to Thursday give tomorrow, Friday and
// Saturday the Monday after.
QDate nextWorkingDay(const QDate& today);

// The return date a status change writes: the next working day for "Gone For The Day"
// (compared with or without case, as the program asks), today for every other title.
QDate returnDateFor(const QString& title, const QDate& today, Qt::CaseSensitivity goneForTheDayCase);

} // namespace tarnbeck
