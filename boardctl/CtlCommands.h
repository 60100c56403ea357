#pragma once

#include "boardctl/RowsWriter.h"
#include "shared/BoardListing.h"

#include <QDate>
#include <QString>
#include <QTextStream>
#include <optional>

namespace tarnbeck {
class Clock;
class OfficeDesk;
} // namespace tarnbeck

namespace tarnbeck::ctl {

// The exit statuses of the program.
enum ExitStatus
{
    Done = 0,
    Failed = 1,
    UsageError = 2,
};

// Where a command runs and writes.
struct CtlContext
{
    QString folder;
    QTextStream& out;
    QTextStream& err;
    const Clock& clock;
};

struct SetRequest
{
    QString name;
    QString title; // empty: the In title
    std::optional<QString> backAt;
    std::optional<QDate> returnDate;
    std::optional<QString> notes;
    bool clearNotes = false;
};

// Which history rows `log` and `export` take: one person, a range of days, or both.
struct LogFilter
{
    QString person;
    QDate from;
    QDate to;
};

// Puts the desk's roster on the person named exactly `name` (a roster not yet open opens on that
// person alone); reports the closest names when there is none.
bool findPerson(const CtlContext& context, OfficeDesk& desk, const QString& name);

int listBoard(const CtlContext& context, const BoardView& view, Format format);
// The history as the logs window shows it, by person, through the same filters.
int listLog(const CtlContext& context, const LogFilter& filter, Format format);
// The same rows into a workbook, as the logs window exports them.
int exportLog(const CtlContext& context, const LogFilter& filter, const QString& fileName);
// A status change of one person, exactly as the receptionist's status command makes it.
int setStatus(const CtlContext& context, const SetRequest& request);
// The receptionist's change-everyone commands: "Gone For The Day" back to "In", and "In" to `title`.
int everyoneIn(const CtlContext& context);
int everyoneOut(const CtlContext& context, const QString& title);

} // namespace tarnbeck::ctl
