/*
 * Holds the receptionist board's fixed texts as inline constants, grouped by where they appear:
 * the window names used to spot a running copy, start-up boxes, view hints, status and roster
 * prompts, and event titles. Texts that take a value are functions built in LobbyTexts.cpp. Each
 * \r is a line break inside a message box.
 */
#pragma once

#include <QString>

// The receptionist's board's own texts, each in one place.
namespace tarnbeck::lobby {

inline const QString ProgramTitle = QStringLiteral("Tarnbeck");
// The start-up check looks for these class names and captions to find a board or logs window
// already shown. They must match what the windows use, leading spaces included.
inline const QString MainWindowClass = QStringLiteral("TfrmSummary");
inline const QString MainWindowCaption = QStringLiteral("  Tarnbeck");
inline const QString LogsWindowClass = QStringLiteral("TfrmLogForm");
inline const QString LogsWindowCaption = QStringLiteral("Event Log");

// Start-up.
inline const QString AlreadyRunning = QStringLiteral(
    "Your summary screen may already be running!\r\rPlease check your task bar at the bottom of the screen.");
// Shown after AlreadyRunning, as a second box, when the main window of another copy is found.
inline const QString AlreadyRunningHelp = QStringLiteral(
    "If the program does not appear please do the following (write this down):\r\r1. Click the \"Ok\" button to clear "
    "this message\r\r2. On your keyboard press these 3 keys (together): CTRL + ALT + DEL\r\r3. Click the  \"Task "
    "Manager\"  button\r\r4. Click the  \"Processes\"  tab\r\r5. If you see  \"Lobbyboard.exe\"  in the list click on "
    "it, then click the  \"End Task\"  button.\r\rThis will clear it from memory and you will be able to re-open your "
    "program!");
// The only box shown when the logs window of another copy is found.
inline const QString LogsOpen = QStringLiteral(
    "You currently have the \"Logs\" open and running !\r\rPlease check your task bar at the bottom of the screen !");
inline const QString RepairRunning = QStringLiteral(
    "It appears a repair / update procedure is currently running.\r\rPlease try again in a few minutes !");
inline const QString NamesIndexMissing = QStringLiteral(
    "In the \"receptionist\" program, the index file  \"Namesidx.ind\"  is missing\r or has become corrupt!");
// This function, notAnOfficeFolder and the two texts above are handed to the folder checks as
// their boxes.
QString tableMissing(const QString& fileName);
QString notAnOfficeFolder(const QString& folder);
QString networkRefused();
// A separate box for when the roster table "InOut.dat" fails to open.
inline const QString RosterOpenFailed = QStringLiteral(
    "In the receptionist program an error occurred opening the main  \"InOut.dat\"  table !\r\rPlease make sure you "
    "have full network rights and permissions to ALL of the files in the Tarnbeck folder !");
inline const QString AddNamesHint = QStringLiteral(
    "Please click \"Add / Remove Names\" and then \"Add Names\" on the menu bar to add employee names to the program!");
inline const QString ReadMovingToANewServer =
    QStringLiteral("Please read  \"Need to move to a new server?\"  under \rHELP  on the menu bar !");
inline const QString PleasePrintAndSave = QStringLiteral("Please print and save ...");
// Nine matches the nine entries in each of the status item name tables in StatusCommands.cpp.
inline const QString OnlyNineEvents = QStringLiteral("Please note only 9 events are allowed !");

// Views.
inline const QString SelectedDeptHint = QStringLiteral(
    "To see everyone in a particular department:\r\r1. Simply double click on any department in the \"DEPT\" column "
    "!\r2. Double click in the \"DEPT\" column again to see everyone !\r\r(hint: make sure you have assigned everyone "
    "to "
    "a department)");
inline const QString AllDepartmentsHint =
    QStringLiteral("Double click again in the \"Department\" column to show everyone !");
inline const QString ArrangeColumnsHint = QStringLiteral(
    "You can change the order columns are displayed by dragging a column title to a new location with your mouse!");
inline const QString NoEntriesInStatus = QStringLiteral(
    "Do not make entries in this column !\r\rTo change a person's status simply click your right mouse button !");

// Status commands.
inline const QString ChangeStatusHint =
    QStringLiteral("To change a person's status simply click your RIGHT mouse button on the appropriate name !");
// The two quoted statuses are the from and to values that CheckEveryoneOut1Click passes, and the
// next question is the reverse.
inline const QString EveryoneOutQuestion =
    QStringLiteral("This will change everyone currently \"In\" as \"Gone For The Day\".\rOK to continue?");
inline const QString EveryoneInQuestion =
    QStringLiteral("This will change everyone currently  \"Gone For The Day\"  back to  \"In\".\rOK to continue?");

// Roster editing.
inline const QString ExampleName = QStringLiteral("Mary Smith");
inline const QString ExampleNameLastFirst = QStringLiteral("Smith, Mary");
inline const QString ExampleNameWithExtension = QStringLiteral("Mary Smith-414");
inline const QString ExampleLogin = QStringLiteral("MSMITH");
inline const QString ExamplePhone = QStringLiteral("555-0142");
// Uses ExampleNameWithExtension, declared above in this header, so that constant is already set
// when this one is built.
inline const QString AddNamesInfo =
    QStringLiteral("When adding names you can add the individual's phone extension to their \"name to be displayed\" "
                   "!\r\rAn example of a display name might be: ") +
    ExampleNameWithExtension;
inline const QString CompleteAllEntries = QStringLiteral("Please complete all entries !");
inline const QString EverythingCorrect = QStringLiteral("Is everything correct ?");
inline const QString DuplicateLogon =
    QStringLiteral("This Logon name has already been entered!  You can not have duplicate logon names !");
inline const QString AddMoreNamesQuestion = QStringLiteral("Do you wish to add more names ?");
inline const QString LoginIdsCorrect = QStringLiteral("Is everyone's Login ID correct ?");
inline const QString BatchStoreFailed = QStringLiteral("An error has occured .. returning to main screen");
// Indexed by the entry's place, 0 to 4, in a batch of five names. Each text names the entry that
// is skipped for lack of a login ID.
inline const QString SkipTexts[5] = {
    QStringLiteral("Skipping first entry .. no login ID was entered"),
    QStringLiteral("Skipping second individual's name .. no login ID was entered"),
    QStringLiteral("Skipping third employee's name .. no login ID was entered"),
    QStringLiteral("Skipping fourth individual's name .. no login ID was entered"),
    QStringLiteral("Skipping fifth employee's name .. no login ID was entered"),
};
QString removeNameQuestion(const QString& name);
// Edit Names: what was typed for a person whom another program removed meanwhile is not stored.
QString removedElsewhere(const QString& name);
inline const QString DeleteBusy =
    QStringLiteral("Cannot delete employee yet ... database is busy!   Please try again in a few seconds !");

// Event titles.
inline const QString EventTitlesInfo =
    QStringLiteral("Please do not modify or change events No.1 or No.9.\r\r- Event No.1 must remain as \"In\".  This "
                   "sets the display colors!\r- Event No.9 ( \"Other\" ) is a catch all event!");
// Shown when the events table cannot be reached.
inline const QString EventsTableUnavailable = QStringLiteral("Cannot connect to the \"events\" table at thist time !");

} // namespace tarnbeck::lobby
