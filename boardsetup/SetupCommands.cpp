/*
 * Carries out boardsetup's commands for an office kept as files in a folder: making a new office
 * or handing an existing one to a group, checking what the person running it can reach, keeping
 * the web board's address, and writing or removing launchers. Each command writes its messages to
 * the given streams and returns the exit status, 0 on success and 1 on any refusal or failure. An
 * EngineError thrown by the engine is caught in the command and printed as one "boardsetup:" line.
 * The helpers below are shared by the commands and change nothing themselves, except makeFolder.
 */
#include "boardsetup/SetupCommands.h"

#include "boardsetup/Launchers.h"
#include "engine/EngineError.h"
#include "engine/FileNames.h"
#include "engine/folder/FolderFileSystem.h"
#include "engine/folder/FolderShareCheck.h"
#include "engine/folder/OfficeFolder.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"
#include "shared/Clock.h"
#include "shared/LoginNames.h"
#include "shared/OfficeSetup.h"
#include "shared/SampleOffice.h"
#include "shared/WebAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tarnbeck::setup {

using namespace board;

namespace {

// Makes the folder and every missing folder above it; the system's reason when one cannot be made.
QString makeFolder(const QString& folder)
{
    // Walks up from the folder until it reaches one that exists or the root, prepending each
    // missing path, so the list runs outermost first. For example, "/srv/a/b" where only "/srv"
    // exists gives "/srv/a", "/srv/a/b".
    QStringList missing;
    for (QString at = folder; !QFileInfo::exists(at) && !QDir(at).isRoot(); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
    }
    for (const QString& path : missing) {
        // Each folder is made in that order because a folder can only be made inside one that
        // exists. EEXIST is passed over, so a folder that appears in the meantime is no failure.
        // Mode 0777 is still narrowed by the process's umask.
        if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST) {
            const int why = errno;
            QString reason = QString::fromLocal8Bit(std::strerror(why));
            // Only permission and read-only failures get the hint, and it names the parent folder,
            // because that is where the folder could not be made.
            if (why == EACCES || why == EPERM || why == EROFS) {
                reason +=
                    QStringLiteral(" (in %1). Run boardsetup as root (sudo boardsetup FOLDER), or choose a folder "
                                   "you own, such as one in your home folder.")
                        .arg(QFileInfo(path).absolutePath());
            }
            // The first failure stops the walk and leaves any folders already made in place.
            return reason;
        }
    }
    // An empty reason means every missing folder was made.
    return {};
}

// Any one of the office's table files is enough to count the folder as holding an office.
bool holdsTables(const QString& folder)
{
    for (const OfficeTable& table : officeTables()) {
        if (FileNames::exists(folder, table.fileName())) {
            return true;
        }
    }
    return false;
}

// The tables that every office has and that an office folder lacks (none for a folder that holds
// no office's tables yet).
QStringList missingTables(const QString& folder)
{
    QStringList missing;
    // An empty or new folder reports nothing missing, so a check before the office is made does
    // not list every table.
    if (!holdsTables(folder)) {
        return missing;
    }
    for (const OfficeTable& table : officeTables()) {
        // Only tables marked inEveryOffice are required, so an optional table that is absent is
        // not reported.
        if (table.inEveryOffice() && !FileNames::exists(folder, table.fileName())) {
            missing << table.fileName();
        }
    }
    return missing;
}

// A folder that is there, else the message that says it is not.
bool isFolder(const QString& folder, const Streams& streams)
{
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    streams.err << "boardsetup: there is no office folder " << folder << "\n";
    return false;
}

} // namespace

int makeOffice(const QString& folder, const QString& group, bool sample, const Streams& streams)
{
    // The group is checked before anything else, so that an unknown name leaves the folder
    // untouched.
    if (!group.isEmpty() && !OfficeFolder::groupExists(group)) {
        streams.err << "boardsetup: there is no group \"" << group << "\" on this computer; nothing was made.\n";
        return 1;
    }
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir()) {
        streams.err << "boardsetup: " << folder << " is a file, not a folder\n";
        return 1;
    }
    try {
        // A folder that names a server holds its office there: checked before anything in the
        // folder changes, so that a refusal leaves its group and mode as they were.
        if (ServerOffice::isNamedIn(folder) && (group.isEmpty() || !holdsTables(folder))) {
            ServerOffice::of(folder)->connection();
            streams.err << "boardsetup: the folder " << folder << " already names an office on a database server (in "
                        << ServerOffice::FileName << "); nothing was changed.\n";
            return 1;
        }
        // With a group and existing tables, nothing is created: only the folder's and files' group
        // changes, and the command succeeds.
        if (!group.isEmpty() && holdsTables(folder)) {
            const QStringList files = OfficeFolder::handToGroup(folder, group);
            streams.out << "Gave the office folder " << folder << " and its " << files.size() << " files to the group "
                        << group << "\n";
            return 0;
        }
        // The folder has to exist before its file system can be asked about locking below.
        if (const QString why = makeFolder(folder); !why.isEmpty()) {
            streams.err << "boardsetup: cannot make the folder " << folder << ": " << why << "\n";
            return 1;
        }
        const FolderFileSystem system = FolderFileSystem::ofFolder(folder);
        // A folder whose locks stay on this computer is refused, because programs elsewhere would
        // not see them. By this point, though, the folder may already have been made.
        if (system.reach == LockReach::StaysHere) {
            streams.err << "boardsetup: " << system.locksStayHereReason(QFileInfo(folder).absoluteFilePath())
                        << " Nothing was made: make the office on the computer that holds the folder, or mount "
                           "the folder with locking on.\n";
            return 1;
        }
        OfficeSetup::createOffice(folder, group);
        streams.out << "Created the tables of a new office in " << folder << "\n";
        if (sample) {
            // Sample people and history are dated from the current clock.
            SampleOffice::addSamplePeople(folder, SystemClock().now());
            streams.out << SampleOffice::describe(folder);
        }
    } catch (const EngineError& error) {
        streams.err << "boardsetup: " << error.message() << "\n";
        return 1;
    }
    return 0;
}

int checkOffice(const QString& folder, const Streams& streams)
{
    if (!isFolder(folder, streams)) {
        return 1;
    }
    bool sound = true;
    // Every finding is printed. Only a finding of kind Problem makes the exit status 1, while
    // notes are only shown.
    for (const FolderShareCheck::Finding& finding : FolderShareCheck::findings(folder, SystemClock().now())) {
        streams.out << finding.text << "\n";
        sound = sound && finding.kind != FolderShareCheck::Finding::Kind::Problem;
    }
    QStringList problems = OfficeFolder::problemsForCurrentUser(folder);
    // Missing tables are counted as problems alongside the access problems.
    if (const QStringList missing = missingTables(folder); !missing.isEmpty()) {
        problems << QStringLiteral("Missing tables of the office: %1.").arg(missing.join(QStringLiteral(", ")));
    }
    for (const QString& problem : problems) {
        streams.out << problem << "\n";
    }
    // This line depends only on the access and table problems, so it can still print when a share
    // finding was a Problem.
    if (problems.isEmpty()) {
        streams.out << "You (" << LoginNames::loggedOnUserName() << ") can read and write everything in " << folder
                    << ".\n";
    }
    return sound && problems.isEmpty() ? 0 : 1;
}

int setWebAddress(const QString& folder, const QString& address, const Streams& streams)
{
    if (!isFolder(folder, streams)) {
        return 1;
    }
    // A server office's folder holds the server file in place of the tables.
    if (!ServerOffice::isNamedIn(folder) && !holdsTables(folder)) {
        streams.err << "boardsetup: " << folder << " holds no office tables (there is no " << InOutTable
                    << "); make them first with: boardsetup " << folder << "\n";
        return 1;
    }
    try {
        WebAddress::write(folder, address);
    } catch (const EngineError& error) {
        streams.err << "boardsetup: " << error.message() << "\n";
        return 1;
    }
    // The address is echoed trimmed.
    streams.out << "The office's web board is at " << address.trimmed() << "; people's phone links now point there.\n";
    return 0;
}

int writeLaunchers(const QString& folder, bool autostart, const Streams& streams)
{
    if (!isFolder(folder, streams)) {
        return 1;
    }
    try {
        // A server office's server that cannot be reached or refuses this person says why, here.
        if (!FileNames::exists(folder, InOutTable)) {
            streams.err << "boardsetup: " << folder << " holds no office tables (there is no " << InOutTable
                        << "); make them first with: boardsetup " << folder << "\n";
            return 1;
        }
        // The launchers start the programs that sit beside this boardsetup executable.
        const QString programs = QCoreApplication::applicationDirPath();
        for (const QString& file : Launchers::writeDesktopLaunchers(folder, programs)) {
            streams.out << "Wrote " << file << "\n";
        }
        if (autostart) {
            streams.out << "Wrote " << Launchers::writeAutostartEntry(folder, programs) << "\n";
        }
    } catch (const EngineError& error) {
        streams.err << "boardsetup: " << error.message() << "\n";
        return 1;
    }
    return 0;
}

int removeLaunchers(const QString& folder, const Streams& streams)
{
    // No isFolder check is made here, so the launchers of a folder that is no longer there can
    // still be removed.
    try {
        const QStringList removed = Launchers::removeLaunchers(folder);
        for (const QString& file : removed) {
            streams.out << "Removed " << file << "\n";
        }
        // Finding nothing to remove still succeeds, with status 0.
        if (removed.isEmpty()) {
            streams.out << "There were no launchers for the office in " << folder << "\n";
        }
    } catch (const EngineError& error) {
        streams.err << "boardsetup: " << error.message() << "\n";
        return 1;
    }
    return 0;
}

} // namespace tarnbeck::setup
