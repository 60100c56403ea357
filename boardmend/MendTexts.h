#pragma once

#include <QList>
#include <QString>

// The upgrade utility's own texts, each in one place.
namespace tarnbeck {
struct FolderFileSystem;
struct PresentProgram;
} // namespace tarnbeck

namespace tarnbeck::mend {

inline const QString WindowCaption = QStringLiteral("Tarnbeck Repair / Upgrade");
inline const QString StartButton = QStringLiteral("Click To Begin Repair / Update !");
inline const QString StatusGroup = QStringLiteral("  Update  Status  ");
inline const QString TransferLabel = QStringLiteral("Transfer Display Names");
inline const QString ProgramFilesLabel = QStringLiteral("Upgrade Program Files");
inline const QString DeletingLabel = QStringLiteral("Deleting Unused Files");

// The warning for a lock file found, naming it; "NewOutIn.net" reads "someone has", the others "someone still has".
QString lockFileFound(const QString& lockFile);
// The warning for a folder on which this computer cannot tell whether the tables are open elsewhere.
QString locksCannotBeSeen(const QString& folder, const FolderFileSystem& system);
QString locksCannotBeSeen(const QString& reason);
// Which programs have the office open, by their presence files; empty when none says so.
QString openOn(const QList<PresentProgram>& programs);
inline const QString NothingToUpgrade = QStringLiteral(
    "Cannot locate any previous versions of \"Tarnbeck\"!\r\rPlease make sure your Upgrade program is run "
    "from within your Tarnbeck program folder!");
// The copy error texts, each followed by the support address.
QString rosterCopyFailed(bool repairSet);
QString titlesCopyFailed(bool repairSet);
// The warning when the web links of people the copied roster no longer holds could not be ended.
inline const QString LinksNotEnded =
    QStringLiteral("The web links of people who are no longer on the board could not be ended: ");
inline const QString Complete =
    QStringLiteral("The upgdate is complete!  If your program does not appear to be "
                   "functioning normally please report specific errors to Norvale Systems!");

} // namespace tarnbeck::mend
