#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tarnbeck {

// One line of /proc/self/mountinfo: a mount, its device and its options.
struct MountEntry
{
    unsigned major = 0;
    unsigned minor = 0;
    QString mountPoint;
    QString type;
    QString source;
    QStringList options; // the mount's own options and the file system's, together
};

// Whether the locks that programs take on files of a folder are seen by programs on the other
// computers that use the folder. A folder is only as safe as its locks: where they stay on the
// computer that took them, two computers can write one table at once and damage it.
enum class LockReach
{
    Shared,    // a local disk, or a network file system that passes locks to its server
    StaysHere, // a FUSE mount without lock support, NFS with nolock or local locks, SMB with nobrl
    Unknown,   // a file system this program does not know: treated as shared, and said so
};

// The file system that holds a folder, and what its locks reach.
struct FolderFileSystem
{
    QString type;
    QString source;
    QString mountPoint;
    LockReach reach = LockReach::Unknown;
    QString why;          // the verdict as a sentence
    QStringList warnings; // options that make sharing less safe without keeping locks here

    // NFS or SMB: shared with computers whose mounts this one cannot see.
    bool isNetworkShare() const;
    // "TYPE (SOURCE)", and "the file system TYPE (SOURCE)" as the messages name it.
    QString typeAndSource() const;
    QString described() const;
    // The sentence that says why nothing may be changed in `folder` from this computer.
    QString locksStayHereReason(const QString& folder) const;

    // Parses one line of mountinfo; nothing for a line that is not one.
    static std::optional<MountEntry> parse(const QString& line);
    // The mount that holds a folder; nothing where the folder cannot be seen.
    using MountOf = std::function<std::optional<MountEntry>(const QString& folder)>;
    // Sorts a mount by its type and options. An overlay is sorted by the mounts of its layers,
    // found by `mountOf`: on this computer when every layer is, unknown when a layer cannot be
    // found or is not known, and one whose changes stay here when a layer is on another computer.
    static FolderFileSystem of(const MountEntry& mount, const MountOf& mountOf = {});
    // The file system of `folder`: the mount of its device in /proc/self/mountinfo (the innermost
    // one that holds the folder's path), else what statfs says of it.
    static FolderFileSystem ofFolder(const QString& folder);
};

} // namespace tarnbeck
