/*
 * Turns a folder's file system verdict and the programs found present in it into Ok, Note and
 * Problem findings: ofFileSystem gives one line for the lock reach, a note per warning and a note
 * for NFS or SMB, and findings adds one line per present program.
 */
#include "engine/folder/FolderShareCheck.h"

#include "engine/OfficePresence.h"
#include "engine/folder/FolderFileSystem.h"

namespace tarnbeck::FolderShareCheck {

QList<Finding> ofFileSystem(const FolderFileSystem& system)
{
    const QString line = QStringLiteral("file system %1: %2").arg(system.typeAndSource(), system.why);
    QList<Finding> found;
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

QList<Finding> findings(const QString& folder, const QDateTime& thisComputersNow)
{
    QList<Finding> found = ofFileSystem(FolderFileSystem::ofFolder(folder));
    for (const PresentProgram& present : OfficePresence::programsIn(folder, thisComputersNow)) {
        const QString who = QStringLiteral("%1 of %2 on %3 (process %4)")
                                .arg(present.program, present.user, present.host)
                                .arg(present.pid);
        // A present program whose lock this computer sees is only noted; one whose lock is unseen
        // shows that the two computers' locks do not meet, and is a Problem.
        if (present.lockSeen) {
            found.append({Finding::Kind::Note, QStringLiteral("open: ") + who});
        } else {
            found.append({Finding::Kind::Problem,
                          QStringLiteral("open: ") + who +
                              QStringLiteral(", but its lock cannot be seen from here: the locks of the two "
                                             "computers do not reach each other")});
        }
    }
    return found;
}

} // namespace tarnbeck::FolderShareCheck
