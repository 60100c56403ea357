#pragma once

#include <QString>

// The individual user's program's own texts, each in one place.
namespace tarnbeck::my {

inline const QString ProgramTitle = QStringLiteral("  Tarnbeck");
inline const QString StatusWindowClass = QStringLiteral("TfrmMainMenu");
inline const QString StatusWindowCaption = QStringLiteral("  Tarnbeck");
inline const QString BoardWindowClass = QStringLiteral("TfrmSummary");
inline const QString BoardWindowCaption = QStringLiteral("  Summary");

// Start-up.
inline const QString AlreadyRunning = QStringLiteral(
    "Your Tarnbeck program may already be running!\r\rPlease check your task bar at the bottom of the screen.");
// How to end the other copy; `keys` names the three keys to press together.
QString alreadyRunningHelp(const QString& keys);
inline const QString StatusWindowKeys = QStringLiteral("CTRL + ALT + DEL");
inline const QString BoardWindowKeys = QStringLiteral("Ctrl  Alt  Del");
inline const QString RepairRunning = QStringLiteral(
    "It appears a repair / update procedure is currently running !\r\rPlease try again in a few minutes !");
inline const QString NamesIndexMissing = QStringLiteral(
    "In the \"individual user\" program, the index file  \"Namesidx.ind\"  is missing\r or has become corrupt!");
QString tableMissing(const QString& fileName);
QString networkRefused();
inline const QString TablesCannotOpen = QStringLiteral(
    "In the \"individual user\" program, I cannot open the program's database tables ... please have your network "
    "administrator or consultant make absolute sure:\r\r1.  That this individual has  F-U-L-L  network rights and "
    "permissions to  ALL  of the files  in the in/out program folder!\r\r2.  That  NONE  of the files in the in/out "
    "program folder are  \"Read-Only\"!");

// Identifying the user.
inline const QString UserNameCaption = QStringLiteral("Network UserName Not Recognized !");
inline const QString UserNamePrompt = QStringLiteral("Please enter your login UserName.   Click OK if correct:");
// The person under this login is not on the roster.
QString cannotFind(const QString& login);

// Reconnecting.
inline const QString ReconnectFailed = QStringLiteral("Error in the \"Reconnect\" procedure ... please try again!");

} // namespace tarnbeck::my

// The status window.
namespace tarnbeck::my {
inline const QString BusyNotice =
    QStringLiteral("Database is busy .....  please try again  .... if error persists have Receptionist click \"Fix My "
                   "Program\" !");
inline const QString ReturnTimeHint = QStringLiteral(" Select  or type in  a return time !");
inline const QString ReturnTimeGroup = QStringLiteral(" Return Time ");
inline const QString ReturnDateGroup = QStringLiteral(" Return Date ");
inline const QString TodayLabel = QStringLiteral("Today : ");
inline const QString PostGroup = QStringLiteral("  Post A Message ");
inline const QString PostButton = QStringLiteral(" Create or View");
inline const QString RemoveButton = QStringLiteral(" Remove It ");
inline const QString ExitCommand = QStringLiteral("E&xit");
inline const QString EveryoneCommand = QStringLiteral("     E&veryone");
inline const QString GuideCommand = QStringLiteral("   Instructions");
inline const QString GuideReturn = QStringLiteral("Return");
inline const QString NoReturnTime = QStringLiteral("?");

// A preset return time: its button's caption and the text it stores.
struct PresetTime
{
    QString caption;
    QString stored;
};
// RadioButton11 ... RadioButton34, in that order.
inline const PresetTime PresetTimes[24] = {
    {QStringLiteral(" 7:00"), QStringLiteral("7:00 am")},  {QStringLiteral("  7:30"), QStringLiteral("7:30 am")},
    {QStringLiteral(" 8:00"), QStringLiteral("8:00 am")},  {QStringLiteral("  8:30"), QStringLiteral("8:30 am")},
    {QStringLiteral(" 9:00"), QStringLiteral("9:00 am")},  {QStringLiteral("  9:30"), QStringLiteral("9:30 am")},
    {QStringLiteral("10:00"), QStringLiteral("10:00 am")}, {QStringLiteral("10:30"), QStringLiteral("10:30 am")},
    {QStringLiteral("11:00"), QStringLiteral("11:00 am")}, {QStringLiteral("11:30"), QStringLiteral("11:30 am")},
    {QStringLiteral("12:00"), QStringLiteral("12:00 pm")}, {QStringLiteral("12:30"), QStringLiteral("12:30 pm")},
    {QStringLiteral("1:00"), QStringLiteral("1:00 pm")},   {QStringLiteral("1:30"), QStringLiteral("1:30 pm")},
    {QStringLiteral("2:00"), QStringLiteral("2:00 pm")},   {QStringLiteral("2:30"), QStringLiteral("2:30 pm")},
    {QStringLiteral("3:00"), QStringLiteral("3:00 pm")},   {QStringLiteral("3:30"), QStringLiteral("3:30 pm")},
    {QStringLiteral("4:00"), QStringLiteral("4:00 pm")},   {QStringLiteral("4:30"), QStringLiteral("4:30 pm")},
    {QStringLiteral("5:00"), QStringLiteral("5:00 pm")},   {QStringLiteral("5:30"), QStringLiteral("5:30 pm")},
    {QStringLiteral("6:00"), QStringLiteral("6:00 pm")},   {QStringLiteral("6:30"), QStringLiteral("6:30 pm")},
};
} // namespace tarnbeck::my
