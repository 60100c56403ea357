#include "shared/StatusChangeProfile.h"

namespace tarnbeck {

namespace {

const QString fullRights =
    QStringLiteral("Please make sure your computer person has given you full rights and permissions to "
                   "ALL of the files in the in/out program folder!");

} // namespace

StatusChangeProfile StatusChangeProfile::receptionist()
{
    StatusChangeProfile profile;
    profile.collectFailed =
        QStringLiteral(
            "In the \"Receptionist\" program an error occurred collecting info from the EventLog database !\r\r") +
        fullRights;
    profile.postNewFailed =
        QStringLiteral("In the \"Receptionist\" program an error occurred in appending new record in the "
                       "EventLog database in the PostNewRecord routine !\r\r") +
        fullRights;
    profile.repairAdviceAfterPostNewFailure = true;
    profile.updateInOutFailed =
        QStringLiteral("In the \"Receptionist\" program an error occurred posting the record in the "
                       "\"UpDate InOut Table\" routine.  Please try again .. ");
    profile.checkInLogFailed =
        QStringLiteral("An error occurred in the \"Receptionist\" module in the Check_IN routine !\r\r") + fullRights;
    profile.checkInRosterFailed =
        QStringLiteral("An error occurred in the \"Receptionist\" module posting to the \"InOut\" "
                       "database table while checking an individual back \"In\".\r\r") +
        fullRights;
    profile.warnWhenLogIsLong = true;
    profile.goneForTheDayCase = Qt::CaseSensitive;
    return profile;
}

StatusChangeProfile StatusChangeProfile::individualUser()
{
    StatusChangeProfile profile;
    profile.collectFailed =
        QStringLiteral(
            "In the \"individual user\" program an error occurred collecting info from the EventLog database !\r\r") +
        fullRights;
    profile.postNewFailed =
        QStringLiteral("In the \"individual user\" program an error occurred in appending new record in "
                       "the EventLog database in the PostNewRecord routine !\r\rIf error persists please "
                       "make sure your computer person has given you full rights and permissions to ALL "
                       "of the files in the in/out program folder!");
    profile.repairAdviceAfterPostNewFailure = false;
    profile.updateInOutFailed =
        QStringLiteral("In the \"individual user\" program an error occurred posting the record in the "
                       "\"UpDate InOut Table\" routine.  Please try again .. ");
    // "indvidual" is how these two texts have always read.
    profile.checkInLogFailed =
        QStringLiteral("An error occurred in the \"indvidual user\" module in the Check_IN routine !\r\r") + fullRights;
    profile.checkInRosterFailed =
        QStringLiteral("An error occurred in the \"indvidual user\" module posting to the \"InOut\" "
                       "database table while checking an individual back \"In\".\r\r") +
        fullRights;
    profile.warnWhenLogIsLong = false;
    profile.goneForTheDayCase = Qt::CaseInsensitive;
    return profile;
}

QString logTooLongWarning()
{
    return QStringLiteral(
        "Warning!  There are more than 15,000 records in the \"History Logs\" !   This can significantly "
        "slow down\r your in/out program!\r\r1. Please click  TOOLS  and  HISTORY LOGS  on the menu bar\r\r"
        "2. When the logs open click  TOOLS  and  EMPTY LOGS");
}

} // namespace tarnbeck
