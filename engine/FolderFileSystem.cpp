/*
 * Judges whether file locks taken in an office folder reach the other computers that use it.
 * ofFolder resolves the folder to its real path, parses each line of /proc/self/mountinfo, picks
 * the mount that holds the folder and hands it to of, which sorts it by type into Shared,
 * StaysHere or Unknown, with ofNetwork reading NFS and SMB mount options. Where the folder or
 * mountinfo cannot be read, ofStatfs judges from the statfs type number alone. verdict builds
 * every result.
 */
#include "engine/FolderFileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace tarnbeck {

namespace {

// FUSE file systems of clusters that pass locks between their computers.
const QStringList FuseClustersPassingLocks = {
    QStringLiteral("fuse.glusterfs"),
    QStringLiteral("fuse.ceph-fuse"),
    QStringLiteral("fuse.ceph"),
    QStringLiteral("fuse.mfs"),
};

// File systems on this computer's own disks (or in its memory): every program that reaches them
// runs here and sees every lock.
const QStringList LocalTypes = {
    QStringLiteral("ext2"),    QStringLiteral("ext3"),     QStringLiteral("ext4"),     QStringLiteral("xfs"),
    QStringLiteral("btrfs"),   QStringLiteral("f2fs"),     QStringLiteral("zfs"),      QStringLiteral("jfs"),
    QStringLiteral("tmpfs"),   QStringLiteral("vfat"),     QStringLiteral("exfat"),    QStringLiteral("ntfs3"),
    QStringLiteral("overlay"), QStringLiteral("reiserfs"), QStringLiteral("bcachefs"),
};

// The octal escapes (\040 for a blank) that mountinfo writes for blanks, tabs and backslashes.
QString unescaped(const QString& field)
{
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The three characters after a backslash are read in base 8: "\040" gives 32, a blank.
        // With fewer than three following, or digits that are not octal, the backslash is kept as
        // it is.
        if (field.at(i) == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                text += QChar(code);
                i += 3;
                continue;
            }
        }
        text += field.at(i);
    }
    return text;
}

// The value of the first "name=value" option, e.g. "none" from "local_lock=none"; empty when
// absent or given without a value.
QString optionValue(const QStringList& options, const QString& name)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString& option : options) {
        if (option.startsWith(prefix)) {
            return option.mid(prefix.size());
        }
    }
    return {};
}

FolderFileSystem verdict(const MountEntry& mount, LockReach reach, const QString& why)
{
    FolderFileSystem system;
    system.type = mount.type;
    system.source = mount.source;
    system.mountPoint = mount.mountPoint;
    system.reach = reach;
    system.why = why;
    return system;
}

// NFS locks stay here with nolock or local_lock set to all or posix, while local_lock=none or
// flock leave the mount Shared; SMB locks stay here only with nobrl. A StaysHere verdict returns
// at once, without warnings.
FolderFileSystem ofNetwork(const MountEntry& mount, bool nfs)
{
    const QStringList& options = mount.options;
    FolderFileSystem system;
    if (nfs) {
        const QString localLock = optionValue(options, QStringLiteral("local_lock"));
        if (options.contains(QStringLiteral("nolock")) || localLock == QLatin1String("all") ||
            localLock == QLatin1String("posix")) {
            return verdict(mount, LockReach::StaysHere,
                           QStringLiteral("it is mounted with locks kept on this computer (nolock or local_lock=%1)")
                               .arg(localLock.isEmpty() ? QStringLiteral("none") : localLock));
        }
        system = verdict(mount, LockReach::Shared, QStringLiteral("NFS passes its locks to the server"));
        if (options.contains(QStringLiteral("nocto"))) {
            system.warnings << QStringLiteral("nocto: a change made on another computer may be seen late");
        }
    } else {
        if (options.contains(QStringLiteral("nobrl"))) {
            return verdict(mount, LockReach::StaysHere,
                           QStringLiteral("it is mounted with nobrl, which keeps locks on this computer"));
        }
        system = verdict(mount, LockReach::Shared, QStringLiteral("SMB passes its locks to the server"));
    }
    if (optionValue(options, QStringLiteral("cache")) == QLatin1String("loose")) {
        system.warnings << QStringLiteral("cache=loose: a change made on another computer may be seen late");
    }
    return system;
}

// What statfs alone can tell, where mountinfo cannot be read.
FolderFileSystem ofStatfs(const QString& folder)
{
    constexpr long FuseMagic = 0x65735546;
    constexpr long NfsMagic = 0x6969;
    constexpr long CifsMagic = 0xFF534D42;
    constexpr long Smb2Magic = 0xFE534D42;
    struct statfs info
    {};
    MountEntry mount;
    mount.mountPoint = folder;
    // A failure, e.g. a missing folder, gives Unknown with no type.
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return verdict(mount, LockReach::Unknown, QStringLiteral("its file system cannot be read"));
    }
    // Without mountinfo there is no FUSE subtype and no mount options, so every FUSE mount is
    // taken as keeping locks here, and NFS or SMB stays Unknown; other types are kept as
    // hexadecimal text after "0x".
    switch (static_cast<long>(info.f_type)) {
    case FuseMagic:
        mount.type = QStringLiteral("fuse");
        return verdict(mount, LockReach::StaysHere, QStringLiteral("FUSE mounts keep locks on this computer"));
    case NfsMagic:
        mount.type = QStringLiteral("nfs");
        return verdict(mount, LockReach::Unknown, QStringLiteral("its NFS mount options cannot be read"));
    case CifsMagic:
    case Smb2Magic:
        mount.type = QStringLiteral("cifs");
        return verdict(mount, LockReach::Unknown, QStringLiteral("its SMB mount options cannot be read"));
    default:
        mount.type = QStringLiteral("0x%1").arg(static_cast<qulonglong>(info.f_type), 0, 16);
        return verdict(mount, LockReach::Unknown, QStringLiteral("its file system is not known"));
    }
}

} // namespace

bool FolderFileSystem::isNetworkShare() const
{
    return type == QLatin1String("nfs") || type == QLatin1String("nfs4") || type == QLatin1String("cifs") ||
           type == QLatin1String("smb3");
}

QString FolderFileSystem::typeAndSource() const
{
    QString text = type.isEmpty() ? QStringLiteral("(unknown)") : type;
    if (!source.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(source);
    }
    return text;
}

QString FolderFileSystem::described() const
{
    return QStringLiteral("the file system ") + typeAndSource();
}

// Built from described() and why, e.g. "... is on the file system cifs (//srv/office), and it is
// mounted with nobrl, which keeps locks on this computer: the programs ...".
QString FolderFileSystem::locksStayHereReason(const QString& folder) const
{
    return QStringLiteral("The office folder \"%1\" is on %2, and %3: the programs on the other computers that "
                          "use the folder cannot see this computer's locks, so a change made from here could "
                          "damage the tables.")
        .arg(folder, described(), why);
}

std::optional<MountEntry> FolderFileSystem::parse(const QString& line)
{
    // mountinfo fields are mount id, parent id, major:minor, root, mount point, mount options, any
    // optional fields, a lone "-", then type, source and super options. Blanks inside fields are
    // octal escapes, so splitting on blanks keeps fields whole; the "-" is sought from index 6,
    // where optional fields begin.
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype separator = fields.indexOf(QStringLiteral("-"), 6);
    // Ten is the least a line without optional fields has; type and source must follow the
    // separator, while the super options may be missing.
    if (fields.size() < 10 || separator < 0 || separator + 3 > fields.size()) {
        return std::nullopt;
    }
    const QStringList device = fields.at(2).split(QLatin1Char(':'));
    bool majorOk = false;
    bool minorOk = false;
    MountEntry mount;
    mount.major = device.value(0).toUInt(&majorOk);
    mount.minor = device.value(1).toUInt(&minorOk);
    if (!majorOk || !minorOk) {
        return std::nullopt;
    }
    mount.mountPoint = unescaped(fields.at(4));
    mount.type = unescaped(fields.at(separator + 1));
    mount.source = unescaped(fields.at(separator + 2));
    // Per-mount and super options join one list, so ofNetwork finds an option in either.
    mount.options = fields.at(5).split(QLatin1Char(','));
    if (separator + 3 < fields.size()) {
        mount.options += fields.at(separator + 3).split(QLatin1Char(','));
    }
    return mount;
}

FolderFileSystem FolderFileSystem::of(const MountEntry& mount)
{
    const QString& type = mount.type;
    // Only the listed cluster subtypes are Shared; any other "fuse" type, e.g. "fuse.sshfs", is
    // StaysHere.
    if (type.startsWith(QLatin1String("fuse"))) {
        if (FuseClustersPassingLocks.contains(type)) {
            return verdict(mount, LockReach::Shared, QStringLiteral("this cluster file system passes its locks on"));
        }
        return verdict(mount, LockReach::StaysHere,
                       QStringLiteral("FUSE mounts such as %1 keep locks on this computer").arg(type));
    }
    if (type == QLatin1String("nfs") || type == QLatin1String("nfs4")) {
        return ofNetwork(mount, true);
    }
    if (type == QLatin1String("cifs") || type == QLatin1String("smb3")) {
        return ofNetwork(mount, false);
    }
    if (LocalTypes.contains(type)) {
        return verdict(mount, LockReach::Shared, QStringLiteral("it is on this computer"));
    }
    return verdict(mount, LockReach::Unknown, QStringLiteral("the file system %1 is not known").arg(type));
}

FolderFileSystem FolderFileSystem::ofFolder(const QString& folder)
{
    // Links and relative parts are resolved, so the prefix test below compares real paths; a
    // missing folder gives empty text and goes to ofStatfs.
    const QString path = QFileInfo(folder).canonicalFilePath();
    struct stat info
    {};
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 ||
        !mounts.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return ofStatfs(folder);
    }
    // The innermost mount of the folder's device whose mount point holds the folder; a mount of
    // another device there (a btrfs subvolume) only when none of its own device does.
    std::optional<MountEntry> best;
    bool bestOnDevice = false;
    const QString contents = QString::fromUtf8(mounts.readAll());
    for (const QString& line : contents.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const std::optional<MountEntry> mount = parse(line);
        if (!mount) {
            continue;
        }
        const QString point = mount->mountPoint;
        // "/" holds every path; otherwise the point must equal the path or end at a '/' inside it,
        // so "/srv/a" holds "/srv/a/x" but not "/srv/ab".
        const bool holds = point == QLatin1String("/") || path == point ||
                           path.startsWith(point.endsWith(QLatin1Char('/')) ? point : point + QLatin1Char('/'));
        if (!holds) {
            continue;
        }
        const bool onDevice = mount->major == ::major(info.st_dev) && mount->minor == ::minor(info.st_dev);
        // A mount on the folder's device displaces one that is not; between two equally on or off
        // it the longer mount point wins, and >= lets a later line for the same point win, so of
        // mounts stacked there the last listed is taken.
        if (!best || (onDevice && !bestOnDevice) ||
            (onDevice == bestOnDevice && point.size() >= best->mountPoint.size())) {
            best = mount;
            bestOnDevice = onDevice;
        }
    }
    return best ? of(*best) : ofStatfs(folder);
}

} // namespace tarnbeck
