#pragma once

#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/Table.h"
#include "shared/StatusChanges.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace tarnbeck {

class Clock;
class Prompter;

// The receptionist's handles on an office folder without a window: the roster in name order,
// the history log with its lookup, the event titles, and the status changes of the receptionist's
// board on them, their failures told as a command line tells them (unless another profile is
// given). Programs that change statuses from a command line, a script or a web page work through it.
class OfficeDesk
{
public:
    OfficeDesk(const QString& folder, Prompter& prompter, const Clock& clock);
    // The same handles with the status changes of another program (the individual user's, say).
    OfficeDesk(const QString& folder, Prompter& prompter, const Clock& clock, StatusChangeProfile profile);
    OfficeDesk(const OfficeDesk&) = delete;
    OfficeDesk& operator=(const OfficeDesk&) = delete;

    // The nine event titles, read when first asked for and kept: a desk serves one command or one
    // request, which sees the titles of one moment. The first is the In title.
    QStringList titles();

    Database database;
    Table roster;
    Table log;
    Query lookup;
    StatusChanges changes;

private:
    std::optional<QStringList> m_titles;
};

} // namespace tarnbeck
