/*
 * Decides whether the file locks taken in a folder reach the other computers that use it, by
 * reading /proc/self/mountinfo into MountEntry records, picking the mount that holds the folder,
 * and sorting that mount by type and options into a LockReach with a reason sentence and warnings.
 * ofFolder drives the path: mountTable parses each line with parse, mountHolding chooses the
 * mount, and of judges it; where no mount is found, statfs gives a coarser verdict. Overlays are
 * judged through the mounts of their layer folders, looked up in the same parsed table through the
 * MountOf callback, at most OverlayDepth levels deep. Nothing here writes or locks anything.
 */
#include "engine/folder/FolderFileSystem.h"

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
    QStringLiteral("ext2"),     QStringLiteral("ext3"),     QStringLiteral("ext4"),  QStringLiteral("xfs"),
    QStringLiteral("btrfs"),    QStringLiteral("f2fs"),     QStringLiteral("zfs"),   QStringLiteral("jfs"),
    QStringLiteral("tmpfs"),    QStringLiteral("vfat"),     QStringLiteral("exfat"), QStringLiteral("ntfs3"),
    QStringLiteral("reiserfs"), QStringLiteral("bcachefs"),
};

// How deep overlays over overlays are looked through.
constexpr int OverlayDepth = 4;

// The octal escapes (\040 for a blank) that mountinfo writes for blanks, tabs and backslashes.
QString unescaped(const QString& field)
{
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash is decoded only when three characters follow it and they read as an octal
        // number: "\040" gives code 32, a blank; anything else, such as a backslash near the end,
        // is copied as it is.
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

QString optionValue(const QStringList& options, const QString& name)
{
    // The first option that starts with "name=" wins; an absent option and a "name=" with nothing
    // after it both give an empty string.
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
    // The verdict carries the mount's type, source and mount point; its warnings start empty.
    FolderFileSystem system;
    system.type = mount.type;
    system.source = mount.source;
    system.mountPoint = mount.mountPoint;
    system.reach = reach;
    system.why = why;
    return system;
}

FolderFileSystem ofNetwork(const MountEntry& mount, bool nfs)
{
    const QStringList& options = mount.options;
    FolderFileSystem system;
    if (nfs) {
        // Only local_lock=all or local_lock=posix, or nolock, keep the locks here; any other
        // local_lock value falls through to Shared.
        const QString localLock = optionValue(options, QStringLiteral("local_lock"));
        if (options.contains(QStringLiteral("nolock")) || localLock == QLatin1String("all") ||
            localLock == QLatin1String("posix")) {
            // With nolock and no local_lock option the reason names "local_lock=none".
            return verdict(mount, LockReach::StaysHere,
                           QStringLiteral("it is mounted with locks kept on this computer (nolock or local_lock=%1)")
                               .arg(localLock.isEmpty() ? QStringLiteral("none") : localLock));
        }
        system = verdict(mount, LockReach::Shared, QStringLiteral("NFS passes its locks to the server"));
        // nocto only adds a warning; the reach stays Shared.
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
    // Checked after both branches, so cache=loose warns for NFS and SMB alike; it is reached only
    // on a Shared verdict, since StaysHere returned earlier.
    if (optionValue(options, QStringLiteral("cache")) == QLatin1String("loose")) {
        system.warnings << QStringLiteral("cache=loose: a change made on another computer may be seen late");
    }
    return system;
}

// What statfs alone can tell, where mountinfo cannot be read.
FolderFileSystem ofStatfs(const QString& folder)
{
    // The statfs type numbers of the file systems named here; only FUSE can be judged from the
    // type alone, because NFS and SMB are judged by mount options that statfs does not give.
    constexpr long FuseMagic = 0x65735546;
    constexpr long NfsMagic = 0x6969;
    constexpr long CifsMagic = 0xFF534D42;
    constexpr long Smb2Magic = 0xFE534D42;
    struct statfs info
    {};
    MountEntry mount;
    // No mount was found, so the folder itself stands for the mount point in the messages.
    mount.mountPoint = folder;
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return verdict(mount, LockReach::Unknown, QStringLiteral("its file system cannot be read"));
    }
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
        // An unlisted type is shown in hexadecimal: an f_type of 255 gives "0xff".
        mount.type = QStringLiteral("0x%1").arg(static_cast<qulonglong>(info.f_type), 0, 16);
        return verdict(mount, LockReach::Unknown, QStringLiteral("its file system is not known"));
    }
}

// An overlay's layer folders: the upper one (where changes land), then the lower ones. A ':'
// inside a folder's name is written "\:".
QStringList overlayLayers(const QStringList& options)
{
    QStringList layers;
    // The upper layer goes first, so a failing upper layer is reported before any lower one.
    if (const QString upper = optionValue(options, QStringLiteral("upperdir")); !upper.isEmpty()) {
        layers << upper;
    }
    for (const QString& option : options) {
        // Both "lowerdir=" (a list of layers) and "lowerdir+=" (one more layer) are read, in the
        // order the options appear.
        if (!option.startsWith(QLatin1String("lowerdir=")) && !option.startsWith(QLatin1String("lowerdir+="))) {
            continue;
        }
        QString layer;
        // Everything after the first '=', so "lowerdir+=/x" gives "/x" as well as "lowerdir=/x"
        // does.
        const QString value = option.section(QLatin1Char('='), 1);
        // The loop runs one step past the end so the last piece is flushed: "/a:/b\:c::/d" gives
        // "/a", "/b:c" and "/d", the empty piece between two ':' dropped.
        for (qsizetype i = 0; i <= value.size(); ++i) {
            if (i == value.size() || value.at(i) == QLatin1Char(':')) {
                if (!layer.isEmpty()) {
                    layers << layer;
                }
                layer.clear();
            } else if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
                // A backslash takes the next character as it is; a backslash at the very end is
                // kept as a character.
                layer += value.at(++i);
            } else {
                layer += value.at(i);
            }
        }
    }
    return layers;
}

bool onThisComputer(const FolderFileSystem& system)
{
    // Shared alone is not enough: a network share or a FUSE cluster can be Shared yet lie on
    // another computer, so only local types and overlays count as on this computer.
    return system.reach == LockReach::Shared &&
           (LocalTypes.contains(system.type) || system.type == QLatin1String("overlay"));
}

// Declared ahead because ofOverlay and ofMount call each other.
FolderFileSystem ofMount(const MountEntry& mount, const FolderFileSystem::MountOf& mountOf, int depth);

// An overlay is judged by its layers: on this computer only when every layer is. Over a share, what
// is changed lands in its upper layer, which only this computer sees.
FolderFileSystem ofOverlay(const MountEntry& mount, const FolderFileSystem::MountOf& mountOf, int depth)
{
    const QStringList layers = overlayLayers(mount.options);
    // Without a lookup (as when of is called with no mountOf), with no layer options, or at depth
    // 4, the layers cannot be judged.
    if (!mountOf || layers.isEmpty() || depth >= OverlayDepth) {
        return verdict(mount, LockReach::Unknown,
                       QStringLiteral("it is an overlay whose layers cannot be seen from here"));
    }
    // The first layer that is unknown or not on this computer decides the verdict for the whole
    // overlay.
    for (const QString& layer : layers) {
        const std::optional<MountEntry> layerMount = mountOf(layer);
        if (!layerMount) {
            return verdict(mount, LockReach::Unknown,
                           QStringLiteral("it is an overlay whose layer %1 cannot be seen from here").arg(layer));
        }
        // The depth grows with each overlay looked through, so an overlay whose layers are
        // overlays stops at OverlayDepth.
        const FolderFileSystem system = ofMount(*layerMount, mountOf, depth + 1);
        // An unknown layer makes the overlay unknown, with the layer's own reason carried inside
        // the sentence.
        if (system.reach == LockReach::Unknown) {
            return verdict(mount, LockReach::Unknown,
                           QStringLiteral("it is an overlay whose layer %1 is on %2, and %3")
                               .arg(layer, system.described(), system.why));
        }
        // A layer on a Shared network share, a FUSE cluster or a StaysHere mount makes the
        // overlay's changes stay here.
        if (!onThisComputer(system)) {
            return verdict(mount, LockReach::StaysHere,
                           QStringLiteral("it is an overlay over %1 on %2: what is changed through it lands in its "
                                          "upper layer on this computer, which no other computer sees")
                               .arg(layer, system.described()));
        }
    }
    return verdict(mount, LockReach::Shared, QStringLiteral("it is an overlay of folders on this computer"));
}

FolderFileSystem ofMount(const MountEntry& mount, const FolderFileSystem::MountOf& mountOf, int depth)
{
    // Only overlays use the lookup; any other mount goes to of without one, so its type and
    // options alone decide.
    if (mount.type == QLatin1String("overlay")) {
        return ofOverlay(mount, mountOf, depth);
    }
    return FolderFileSystem::of(mount);
}

QList<MountEntry> mountTable()
{
    QList<MountEntry> mounts;
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable mountinfo gives an empty list, which makes mountHolding find nothing and
    // ofFolder fall back to statfs.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return mounts;
    }
    // Lines that parse rejects are skipped rather than failing the whole table.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const std::optional<MountEntry> mount = FolderFileSystem::parse(line)) {
            mounts << *mount;
        }
    }
    return mounts;
}

// The mount of `folder`'s device in `mounts`: the innermost one whose mount point holds the
// folder's path; a mount of another device there (a btrfs subvolume) only when none of its own
// device does. Nothing for a folder that cannot be found.
std::optional<MountEntry> mountHolding(const QString& folder, const QList<MountEntry>& mounts)
{
    // The canonical path has its links resolved, so it compares with mount points as the kernel
    // lists them; stat gives the device numbers to match.
    const QString path = QFileInfo(folder).canonicalFilePath();
    struct stat info
    {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    std::optional<MountEntry> best;
    bool bestOnDevice = false;
    for (const MountEntry& mount : mounts) {
        const QString& point = mount.mountPoint;
        // "/" holds every path, and a '/' is added to other mount points before the prefix test,
        // so "/home" holds "/home" and "/home/x" but not "/homework".
        const bool holds = point == QLatin1String("/") || path == point ||
                           path.startsWith(point.endsWith(QLatin1Char('/')) ? point : point + QLatin1Char('/'));
        if (!holds) {
            continue;
        }
        const bool onDevice = mount.major == ::major(info.st_dev) && mount.minor == ::minor(info.st_dev);
        // For a folder "/srv/office" on device 0:45 with mounts "/" (8:1), "/srv" (0:45) and
        // "/srv/office" (0:46): "/" is taken first, "/srv" replaces it as on the device, and
        // "/srv/office" is skipped though longer, since it is another device; at equal lengths the
        // later entry wins.
        if (!best || (onDevice && !bestOnDevice) ||
            (onDevice == bestOnDevice && point.size() >= best->mountPoint.size())) {
            best = mount;
            bestOnDevice = onDevice;
        }
    }
    return best;
}

} // namespace

bool FolderFileSystem::isNetworkShare() const
{
    // Only these four types count; FUSE clusters that pass locks are not treated as network shares
    // here.
    return type == QLatin1String("nfs") || type == QLatin1String("nfs4") || type == QLatin1String("cifs") ||
           type == QLatin1String("smb3");
}

QString FolderFileSystem::typeAndSource() const
{
    // An empty type reads "(unknown)", and the source is added only when known, as in "nfs4
    // (srv:/office)".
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

QString FolderFileSystem::locksStayHereReason(const QString& folder) const
{
    // The verdict's reason fills the clause after "and", so why must read as a clause.
    return QStringLiteral("The office folder \"%1\" is on %2, and %3: the programs on the other computers that "
                          "use the folder cannot see this computer's locks, so a change made from here could "
                          "damage the tables.")
        .arg(folder, described(), why);
}

std::optional<MountEntry> FolderFileSystem::parse(const QString& line)
{
    // A mountinfo line holds six fixed fields (id, parent, major:minor, root, mount point,
    // options), then optional tagged fields, then "-", type, source and super options; the search
    // for "-" starts at 6 so only the separator after the fixed fields is taken.
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype separator = fields.indexOf(QStringLiteral("-"), 6);
    if (fields.size() < 10 || separator < 0 || separator + 3 > fields.size()) {
        return std::nullopt;
    }
    // "8:1" gives major 8 and minor 1; a missing or non-numeric part rejects the line.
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
    // The mount's options and the file system's super options are merged, so optionValue finds
    // local_lock or nobrl whichever list holds it.
    QStringList options = fields.at(5).split(QLatin1Char(','));
    if (separator + 3 < fields.size()) {
        options += fields.at(separator + 3).split(QLatin1Char(','));
    }
    for (const QString& option : options) {
        mount.options << unescaped(option);
    }
    return mount;
}

FolderFileSystem FolderFileSystem::of(const MountEntry& mount, const MountOf& mountOf)
{
    // With a lookup, overlays are judged through their layers; every other mount comes back here
    // through ofMount without one.
    if (mountOf) {
        return ofMount(mount, mountOf, 0);
    }
    const QString& type = mount.type;
    // Any type beginning "fuse" that is not in the cluster list, such as "fuse.sshfs", keeps its
    // locks here.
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
    if (type == QLatin1String("overlay")) {
        // Reached only without a lookup, so ofOverlay answers Unknown.
        return ofOverlay(mount, mountOf, 0);
    }
    if (LocalTypes.contains(type)) {
        return verdict(mount, LockReach::Shared, QStringLiteral("it is on this computer"));
    }
    // Any type in neither list, including network types other than the four named, is Unknown.
    return verdict(mount, LockReach::Unknown, QStringLiteral("the file system %1 is not known").arg(type));
}

FolderFileSystem FolderFileSystem::ofFolder(const QString& folder)
{
    // The table is read once, so the folder and every overlay layer are looked up in the same
    // snapshot.
    const QList<MountEntry> mounts = mountTable();
    const std::optional<MountEntry> mount = mountHolding(folder, mounts);
    if (!mount) {
        return ofStatfs(folder);
    }
    // The lookup refers to mounts by reference, which lives until of returns.
    return of(*mount, [&mounts](const QString& layer) { return mountHolding(layer, mounts); });
}

} // namespace tarnbeck
