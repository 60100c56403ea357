#pragma once

#include "engine/Database.h"
#include "engine/Table.h"

#include <QWidget>
#include <functional>

namespace tarnbeck {

class Clock;
class Prompter;

// The services the reminder runs on; tests pass fakes.
struct ReminderServices
{
    Prompter& prompter;
    const Clock& clock;
    std::function<QString()> WinUserName; // the logged-on user's name ("" when it does not fit)
    QString folder;                       // the office folder (the working folder)
};

// The reminder's window: borderless, 132 x 30, without controls. All the reminder's work happens
// while it is created: find the person by their login name and, if they are not shown as in,
// offer to check them back in. Every path ends the program.
class TfrmBoardnudge final : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmBoardnudge(const ReminderServices& services);

    void FindTheUser();
    // After the OK: the roster read afresh, the last absence closed and the person set "In". A
    // server out of reach by then is said, and the person may try again once it is back.
    void CheckUserIn();
    // Opens the log on the person's last row; a failure is shown, except a server out of reach,
    // which is thrown for the check-in to ask about.
    bool FilterAndGoToEnd();
    void UpdateEventLog();
    void UpdateTableOutin();

    // The run ended on a failure, its box shown.
    bool failed() const { return m_failed; }

private:
    void fail(const QString& box);
    // The check-in found the server out of reach: the person is asked whether to try again
    // (true) or to stay checked out (false, the run failed).
    bool askToTryAgain(const std::exception& error);
    bool findRow();

    const ReminderServices& m_services;
    Database m_database;
    Table tblOutin;
    Table tblEventlog1;
    QString m_userName;
    bool m_failed = false;
};

// The reminder from start to end: the start-up tests, then the window (which does the work). The
// program's exit status: 1 when it could not do its work (a repair under way, a table missing, the
// person not on the roster, a failure), its box shown; 0 otherwise.
int runReminder(const ReminderServices& services);

} // namespace tarnbeck
