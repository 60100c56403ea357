/*
 * Turns the FolderFileSystem verdict on a folder into findings for display.
 */
#include "engine/FolderShareCheck.h"

#include "engine/FolderFileSystem.h"

namespace tarnbeck::FolderShareCheck {

QList<Finding> findings(const QString& folder)
{
    const FolderFileSystem system = FolderFileSystem::ofFolder(folder);
    const QString line = QStringLiteral("file system %1: %2").arg(system.typeAndSource(), system.why);
    QList<Finding> found;
    // Shared gives Ok, StaysHere a Problem, and Unknown only a Note. Then come one Note per
    // warning and one more for any NFS or SMB share, whose mounts on the other computers this one
    // cannot check.
    switch (system.reach) {
    case LockReach::Shared:
        found.append({Finding::Kind::Ok, line});
        break;
    case LockReach::StaysHere:
        found.append({Finding::Kind::Problem,
                      line + QStringLiteral(", so the programs on this computer change nothing in the folder")});
        break;
    case LockReach::Unknown:
        found.append({Finding::Kind::Note, line + QStringLiteral("; it is taken to pass its locks on")});
        break;
    }
    for (const QString& warning : system.warnings) {
        found.append({Finding::Kind::Note, QStringLiteral("file system: ") + warning});
    }
    if (system.isNetworkShare()) {
        found.append({Finding::Kind::Note,
                      QStringLiteral("file system: this computer cannot see how the other computers mount the "
                                     "folder; each must mount it with locking on (no nolock, local_lock or nobrl)")});
    }
    return found;
}

} // namespace tarnbeck::FolderShareCheck
