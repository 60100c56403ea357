/*
 * Builds the upgrade utility's message texts that depend on a value: the lock-file warning, the
 * two warnings that locks cannot be seen from here, the list of programs holding the office open,
 * and the two copy-failure texts. The folder overload of locksCannotBeSeen works out a reason and
 * passes it to the reason overload, so both share one wrapping text.
 */
#include "boardmend/MendTexts.h"

#include "engine/OfficePresence.h"
#include "engine/folder/FolderFileSystem.h"
#include "shared/BoardTexts.h"

namespace tarnbeck::mend {

QString lockFileFound(const QString& lockFile)
{
    // Only this exact name reads "someone has". Any other lock file name, including one that
    // differs only in case, reads "someone still has".
    const QString who =
        lockFile == QLatin1String("NewOutIn.net") ? QStringLiteral("someone has") : QStringLiteral("someone still has");
    return QStringLiteral("The file  \"%1\"  exists in your in/out folder.  This indicates %2 the Tarnbeck program "
                          "running (possibly minimized).\r\rThe upgrade cannot update any files if they are in use!  "
                          "Please make sure everyone has closed their in/out program!")
        .arg(lockFile, who);
}

QString locksCannotBeSeen(const QString& folder, const FolderFileSystem& system)
{
    // A folder whose locks stay on this computer explains itself through locksStayHereReason. Any
    // other reach is told with the file system's own description and its why.
    const QString why =
        system.reach == LockReach::StaysHere
            ? system.locksStayHereReason(folder)
            : QStringLiteral("The office folder \"%1\" is on %2, and %3, so this computer cannot tell whether "
                             "programs on the other computers have its tables open.")
                  .arg(folder, system.described(), system.why);
    return locksCannotBeSeen(why);
}

QString locksCannotBeSeen(const QString& reason)
{
    return QStringLiteral("The repair cannot run from this computer:\r\r%1\r\rNothing was changed. Please run the "
                          "repair on the computer that holds the office folder.")
        .arg(reason);
}

QString openOn(const QList<PresentProgram>& programs)
{
    QStringList lines;
    for (const PresentProgram& program : programs) {
        lines << QStringLiteral("        %1: %2 of %3").arg(program.host, program.program, program.user);
    }
    // With no programs the result is empty, so callers can append it unconditionally. Two programs
    // give the heading followed by two indented lines joined by carriage returns.
    return lines.isEmpty() ? QString()
                           : QStringLiteral("\r\rThe office is open on:\r") + lines.join(QStringLiteral("\r"));
}

QString rosterCopyFailed(bool repairSet)
{
    // repairSet picks the text that names the destination table; otherwise the text names the
    // older source table. Both end with the support contact.
    return (repairSet ? QStringLiteral("An error occured while copying records to the \"InOut.dat\" table!\r\rPlease "
                                       "report this error to ")
                      : QStringLiteral("An error occured while copying records from the \"NewOutIn.dat\" table!\r\r"
                                       "Please report this error to ")) +
           board::supportContact();
}

QString titlesCopyFailed(bool repairSet)
{
    return (repairSet ? QStringLiteral("An error occured while copying records to the \"Choices.dat\" table!\r\rPlease "
                                       "report this error to ")
                      : QStringLiteral("An error occured while copying records from the \"NewChoices.dat\" table!\r\r"
                                       "Please report this error to ")) +
           board::supportContact();
}

} // namespace tarnbeck::mend
