/*
 * Builds the failure texts and behaviour flags of the receptionist's and the individual user's
 * status changes. It also builds the texts of the long-history warning and of a stopped change of
 * everyone. Both profiles start from textsFor, and individualUser then overrides some fields.
 */
#include "shared/StatusChangeProfile.h"

namespace tarnbeck {

namespace {

// Every rights advice starts with `lead`; only the individual user's post-new failure gives
// another one.
QString fullRights(const QString& lead = QStringLiteral("Please"))
{
    return lead + QStringLiteral(" make sure your computer person has given you full rights and permissions to ALL of "
                                 "the files in the in/out program folder!");
}

QString postNewFailedStart(const QString& program)
{
    // The routine's sentence ends in "\r\r", so the rights advice appended after it starts two
    // line breaks down.
    return QStringLiteral("In the \"%1\" program an error occurred in appending new record in the EventLog database in "
                          "the PostNewRecord routine !\r\r")
        .arg(program);
}

// The texts of one program, which name it in the "program" and in the "module" sentences.
StatusChangeProfile textsFor(const QString& program, const QString& module)
{
    StatusChangeProfile profile;
    // `program` fills the sentences about the program and `module` those about the module, so a
    // profile can spell the two differently.
    profile.collectFailed = QStringLiteral("In the \"%1\" program an error occurred collecting info from the EventLog "
                                           "database !\r\r")
                                .arg(program) +
                            fullRights();
    profile.postNewFailed = postNewFailedStart(program) + fullRights();
    profile.updateInOutFailed = QStringLiteral("In the \"%1\" program an error occurred posting the record in the "
                                               "\"UpDate InOut Table\" routine.  Please try again .. ")
                                    .arg(program);
    profile.checkInLogFailed =
        QStringLiteral("An error occurred in the \"%1\" module in the Check_IN routine !\r\r").arg(module) +
        fullRights();
    profile.checkInRosterFailed = QStringLiteral("An error occurred in the \"%1\" module posting to the \"InOut\" "
                                                 "database table while checking an individual back \"In\".\r\r")
                                      .arg(module) +
                                  fullRights();
    return profile;
}

} // namespace

StatusChangeProfile StatusChangeProfile::receptionist()
{
    // Both names are the same here, and every flag keeps the default the struct gives it.
    return textsFor(QStringLiteral("Receptionist"), QStringLiteral("Receptionist"));
}

StatusChangeProfile StatusChangeProfile::individualUser()
{
    // "indvidual" is how the module texts of this program have always read.
    const QString program = QStringLiteral("individual user");
    StatusChangeProfile profile = textsFor(program, QStringLiteral("indvidual user"));
    // Rebuilt rather than edited, as only its closing sentence differs from the one textsFor
    // makes.
    profile.postNewFailed = postNewFailedStart(program) + fullRights(QStringLiteral("If error persists please"));
    profile.repairAdviceAfterPostNewFailure = false;
    profile.warnWhenLogIsLong = false;
    // Gone For The Day is matched regardless of letter case for this program.
    profile.goneForTheDayCase = Qt::CaseInsensitive;
    profile.bulkChangeApplies = false;
    profile.deletesBlankLogs = false;
    return profile;
}

QString logTooLongWarning()
{
    // The 15,000 in this text is written out and does not follow LogRowWarningLimit, so change
    // both together.
    return QStringLiteral(
        "Warning!  There are more than 15,000 records in the \"History Logs\" !   This can significantly "
        "slow down\r your in/out program!\r\r1. Please click  TOOLS  and  HISTORY LOGS  on the menu bar\r\r"
        "2. When the logs open click  TOOLS  and  EMPTY LOGS");
}

QString everyoneStopped(int changed, int total, bool diskFull, const QString& failure)
{
    // With changed 3 and total 11 this reads "3 of the 11 people were changed; the others were
    // left as they were.", the same sentence in both endings.
    const QString count =
        QStringLiteral("%1 of the %2 people were changed; the others were left as they were.").arg(changed).arg(total);
    if (diskFull) {
        // A full disk gets its own advice, and `failure` is not shown.
        return QStringLiteral("The disk that holds the in/out program folder is full!\r\r") + count +
               QStringLiteral("\r\rPlease make room on that disk, then choose the command again to change the rest.");
    }
    return QStringLiteral("The change of everyone stopped at a failure:\r\r") + failure + QStringLiteral("\r\r") +
           count + QStringLiteral("\r\rChoose the command again to change the rest.");
}

} // namespace tarnbeck
