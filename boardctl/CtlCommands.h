#pragma once

#include "boardctl/RowsWriter.h"

#include <QDate>
#include <QString>
#include <QTextStream>
#include <optional>

namespace tarnbeck {
class Clock;
}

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

// Which people `list` shows.
struct ListFilter
{
    enum class Kind
    {
        Everyone,
        In,
        Out,
        Department
    } kind = Kind::Everyone;
    QString department;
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

int listBoard(const CtlContext& context, const ListFilter& filter, Format format);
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
