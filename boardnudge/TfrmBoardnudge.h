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
    void CheckUserIn();
    bool FilterAndGoToEnd();
    void UpdateEventLog();
    void UpdateTableOutin();

private:
    bool findRow();

    const ReminderServices& m_services;
    Database m_database;
    Table tblOutin;
    Table tblEventlog1;
    QString m_userName;
};

// The reminder from start to end: the start-up tests, then the window (which does the work).
void runReminder(const ReminderServices& services);

} // namespace tarnbeck
