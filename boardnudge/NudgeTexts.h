#pragma once

#include <QString>

// The reminder's own texts, each in one place.
namespace tarnbeck::nudge {

inline const QString ProgramTitle = QStringLiteral("Tarnbeck  \"Reminder\"");
inline const QString LogRepairRunning = QStringLiteral("It appears a repair / update procedure is currently running "
                                                       "!\r\rPlease manually check your current in/out status !");
// Differs from the text above by the "." after the first "!".
inline const QString RosterRepairRunning = QStringLiteral("It appears a repair / update procedure is currently running "
                                                          "!.\r\rPlease manually check your current in/out status !");
inline const QString RosterMissing = QStringLiteral(
    "While opening the \"reminder\", the file \"Inout.dat\" is missing from the in/out folder!\r\rPlease make sure the "
    "\"Reminder\" (Boardnudge.exe) is in the program folder with the other 'Tarnbeck' program files!");
inline const QString LogMissing =
    QStringLiteral("While opening the \"reminder\", the file \"Eventlog.dat\" is missing from the in/out folder!  Your "
                   "computer person will need to re-install the program!");
inline const QString InternalError = QStringLiteral(
    "The \"Reminder\" has experienced an internal error!  Possible causes:\r\r1. The \"Reminder\" (Boardnudge.exe) was "
    "not "
    "in the folder with the in/out program files. \r2. This individual may not have FULL network rights to the in/out "
    "program files.\r3. The \"Reminder\" may be executing before the login procedure has finished mapping network "
    "drives.\r\rPlease contact your computer person or consultant!");
inline const QString CannotFind = QStringLiteral(
    "The \"Reminder\" cannot find this individual's name !\r\rPlease make sure this employee has been added "
    "to the receptionist's program !");
inline const QString CannotOpenLog = QStringLiteral(
    "Cannot open Eventlog database table!\r\rPlease make sure \"Eventlog.dat\" exists in the program folder!");
inline const QString ClearComments = QStringLiteral("Would you like to have your  \"Comments\"  cleared ?");
inline const QString CannotCheckIn = QStringLiteral(
    "The \"reminder\" cannot automatically check this user back in at this time !\r\rPlease check yourself "
    "back \"In\" as you normally would!");

// The question to a person who is not shown as in, built from its pieces.
QString signedOutQuestion(const QString& situation);
// Asked when the check-in found the office's database server out of reach: `reason` is the error's
// own text.
QString serverAwayQuestion(const QString& reason);

} // namespace tarnbeck::nudge
