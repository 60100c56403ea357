#pragma once

#include <QDate>
#include <QString>

// The conditions of the history log's filters, the same wherever the log is read.
namespace tarnbeck::LogFilters {

// One person's rows: the display name as a quoted value, so any name selects exactly its rows.
QString person(const QString& name);

// The absences that began from midnight at the start of `first` up to and including midnight
// after `last`, compared as moments whatever the regional date format.
QString dateRange(const QDate& first, const QDate& last);

// Both conditions at once; an empty one is left out.
QString both(const QString& left, const QString& right);

} // namespace tarnbeck::LogFilters
