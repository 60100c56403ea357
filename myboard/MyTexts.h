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
