// Which file system holds an office folder, and whether its locks reach the other computers.

#include "engine/folder/FolderFileSystem.h"

#include "engine/folder/FolderShareCheck.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarnbeck;

namespace {

// One mount table line with the lock reach and the number of warnings FolderFileSystem::of must
// give it. `what` names the case in failure output.
struct MountCase
{
    const char* what;
    // Fields, as proc(5) documents them: mount id, parent id, major:minor, root, mount point,
    // per-mount options, optional fields, the " - " separator, type, source and super options.
    const char* line; // as /proc/self/mountinfo shows it
    LockReach reach;
    // Compared with the size of FolderFileSystem::warnings. Only the NFS nocto and SMB cache=loose
    // rows expect one.
    int warnings;
};

// The type alone does not decide the verdict. An nfs mount with nolock or local_lock=posix, and a
// cifs mount with nobrl, keep their locks here. nocto and cache=loose stay Shared but add a
// warning. sshfs and the desktop's FUSE folder stay here, glusterfs is Shared, and a type the code
// does not know, such as 9p, is Unknown.
TEST(FolderFileSystem, EachMountIsSortedByWhatItsLocksReach)
{
    const MountCase cases[] = {
        {"local disk", "29 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw,errors=remount-ro", LockReach::Shared,
         0},
        {"memory", "33 29 0:27 / /tmp rw,nosuid,nodev shared:14 - tmpfs tmpfs rw,size=8119896k", LockReach::Shared, 0},
        {"sshfs",
         "120 29 0:52 / /mnt/office rw,nosuid,nodev,relatime shared:66 - fuse.sshfs me@127.0.0.1:/srv/office "
         "rw,user_id=0,group_id=0",
         LockReach::StaysHere, 0},
        {"desktop network folder",
         "88 35 0:45 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:52 - fuse.gvfsd-fuse gvfsd-fuse "
         "rw,user_id=1000,group_id=1000",
         LockReach::StaysHere, 0},
        {"gluster", "130 29 0:60 / /mnt/gluster rw,relatime shared:70 - fuse.glusterfs srv:/vol rw,user_id=0",
         LockReach::Shared, 0},
        {"NFSv4",
         "140 29 0:61 / /srv/office rw,relatime shared:71 - nfs4 filer:/office "
         "rw,vers=4.2,rsize=1048576,hard,proto=tcp,timeo=600,sec=sys,clientaddr=10.0.0.2,local_lock=none,addr=10.0.0.1",
         LockReach::Shared, 0},
        {"NFSv3 nolock",
         "141 29 0:62 / /srv/office rw,relatime shared:72 - nfs filer:/office "
         "rw,vers=3,nolock,proto=tcp,local_lock=all,addr=10.0.0.1",
         LockReach::StaysHere, 0},
        {"NFS local posix locks",
         "142 29 0:63 / /srv/office rw,relatime shared:73 - nfs4 filer:/office rw,vers=4.1,local_lock=posix",
         LockReach::StaysHere, 0},
        {"NFS nocto", "143 29 0:64 / /srv/office rw,relatime shared:74 - nfs filer:/office rw,vers=3,nocto",
         LockReach::Shared, 1},
        {"SMB", "150 29 0:65 / /mnt/share rw,relatime shared:80 - cifs //nas/office rw,vers=3.1.1,cache=strict",
         LockReach::Shared, 0},
        {"SMB loose cache", "151 29 0:66 / /mnt/share rw,relatime shared:81 - smb3 //nas/office rw,cache=loose",
         LockReach::Shared, 1},
        {"SMB nobrl", "152 29 0:67 / /mnt/share rw,relatime shared:82 - cifs //nas/office rw,nobrl,cache=strict",
         LockReach::StaysHere, 0},
        {"unknown", "160 29 0:68 / /mnt/vm rw,relatime - 9p share rw,trans=virtio", LockReach::Unknown, 0},
    };
    for (const MountCase& mount : cases) {
        // Adds the case name to every failure below, including an ASSERT_TRUE that ends the test
        // at the first line that does not parse.
        SCOPED_TRACE(mount.what);
        const std::optional<MountEntry> entry = FolderFileSystem::parse(QString::fromUtf8(mount.line));
        ASSERT_TRUE(entry);
        const FolderFileSystem system = FolderFileSystem::of(*entry);
        // The why text is streamed so a wrong verdict shows the reasoning that led to it.
        EXPECT_EQ(system.reach, mount.reach) << system.why.toStdString();
        EXPECT_EQ(system.warnings.size(), mount.warnings) << system.warnings.join(", ").toStdString();
        // Every verdict, Shared included, must carry an explanation.
        EXPECT_FALSE(system.why.isEmpty());
    }
}

// "98:0" gives major 98 and minor 0. The octal escape \040 in the mount point and source becomes a
// space. The optional fields master:1 and shared:2 before the separator are skipped. The per-mount
// option noatime and the super option user_id=0 end up in one options list.
TEST(FolderFileSystem, AMountLineIsReadWithItsEscapesAndOptionalFields)
{
    const std::optional<MountEntry> mount = FolderFileSystem::parse(
        QStringLiteral("36 35 98:0 /mnt1 /mnt/My\\040Office rw,noatime master:1 shared:2 - fuse.sshfs "
                       "a@b:/x\\040y rw,user_id=0"));
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->major, 98u);
    EXPECT_EQ(mount->minor, 0u);
    EXPECT_EQ(mount->mountPoint, "/mnt/My Office");
    EXPECT_EQ(mount->type, "fuse.sshfs");
    EXPECT_EQ(mount->source, "a@b:/x y");
    EXPECT_TRUE(mount->options.contains("noatime"));
    EXPECT_TRUE(mount->options.contains("user_id=0"));
    // Lines that must give no entry at all: an empty line, a line cut off before the separator and
    // the fields after it, and a line whose device numbers are not numbers.
    for (const char* broken : {"", "36 35 98:0 /mnt1 /mnt rw", "36 35 x:y / / rw - ext4 /dev/a rw"}) {
        EXPECT_FALSE(FolderFileSystem::parse(QString::fromUtf8(broken))) << broken;
    }
}

// An overlay is judged by its layers, found in the same mount table: changes made through an
// overlay over a share land in its upper layer, on this computer only.
TEST(FolderFileSystem, AnOverlayIsJudgedByItsLayers)
{
    // Root ext4, sshfs at /mnt/share, nfs4 with local_lock=none at /mnt/nfs, and 9p at /mnt/vm:
    // one mount for each verdict the overlay cases need from their layers.
    QList<MountEntry> table;
    for (const char* line : {
             "29 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw",
             "120 29 0:52 / /mnt/share rw,relatime shared:66 - fuse.sshfs me@127.0.0.1:/srv/office rw,user_id=0",
             "121 29 0:53 / /mnt/nfs rw,relatime shared:67 - nfs4 filer:/office rw,vers=4.2,local_lock=none",
             "160 29 0:68 / /mnt/vm rw,relatime - 9p share rw,trans=virtio",
         }) {
        table << *FolderFileSystem::parse(QString::fromLatin1(line));
    }
    // The innermost mount that holds the path; layers under /hidden cannot be seen from here.
    const FolderFileSystem::MountOf mountOf = [&table](const QString& path) -> std::optional<MountEntry> {
        // A path under /hidden finds no mount, the case of a container's layers that this process
        // cannot see.
        if (path.startsWith(QLatin1String("/hidden"))) {
            return std::nullopt;
        }
        std::optional<MountEntry> best;
        for (const MountEntry& mount : table) {
            // The root holds every path. Any other mount must equal the path or be followed in it
            // by '/', so /mnt/share does not hold /mnt/shared.
            const bool holds = mount.mountPoint == QLatin1String("/") || path == mount.mountPoint ||
                               path.startsWith(mount.mountPoint + QLatin1Char('/'));
            // The longest holding mount point wins. For /mnt/share/office, both / (length 1) and
            // /mnt/share (length 10) hold, and /mnt/share is kept.
            if (holds && (!best || mount.mountPoint.size() > best->mountPoint.size())) {
                best = mount;
            }
        }
        return best;
    };
    struct Case
    {
        const char* what;
        // Appended after "rw," to the overlay's super options, where the layers are named.
        const char* options; // the overlay's own
        LockReach reach;
        // A fragment that system.why must contain.
        const char* why;
    };
    // Only the overlay over folders of this computer is Shared. A layer on sshfs, even just the
    // upper one, keeps changes here. So does NFS, whose own locks reach, because writes land in
    // the local upper layer. A 9p layer, or layers no mount holds, give Unknown. In the colon case
    // \134 is the mount table's escape for a backslash. That backslash keeps the colon inside the
    // first layer's name, so the second layer is /mnt/share/x.
    const Case cases[] = {
        {"over folders of this computer", "lowerdir=/var/lower,upperdir=/var/upper,workdir=/var/work",
         LockReach::Shared, "on this computer"},
        {"over an sshfs mount", "lowerdir=/mnt/share/office,upperdir=/var/upper,workdir=/var/work",
         LockReach::StaysHere, "over /mnt/share/office on the file system fuse.sshfs"},
        {"over NFS, whose locks reach", "lowerdir=/mnt/nfs/office,upperdir=/var/upper,workdir=/var/work",
         LockReach::StaysHere, "upper layer on this computer"},
        {"with an upper layer on the share", "lowerdir=/var/lower,upperdir=/mnt/share/up,workdir=/mnt/share/work",
         LockReach::StaysHere, "over /mnt/share/up"},
        {"over several layers, one with a colon in its name",
         "lowerdir=/var/a\\134:b:/mnt/share/x,upperdir=/var/upper,workdir=/var/work", LockReach::StaysHere,
         "over /mnt/share/x"},
        {"over a file system not known", "lowerdir=/mnt/vm/office,upperdir=/var/upper,workdir=/var/work",
         LockReach::Unknown, "9p"},
        {"whose layers cannot be seen here (a container's)",
         "lowerdir=/hidden/l/ABC:/hidden/l/DEF,upperdir=/hidden/diff,workdir=/hidden/work", LockReach::Unknown,
         "cannot be seen from here"},
    };
    for (const Case& c : cases) {
        const std::optional<MountEntry> overlay =
            FolderFileSystem::parse(QStringLiteral("300 29 0:90 / /srv/office rw,relatime - overlay overlay rw,%1")
                                        .arg(QString::fromLatin1(c.options)));
        ASSERT_TRUE(overlay) << c.what;
        // The lookup lets the overlay's verdict follow from the mounts that hold its lowerdir and
        // upperdir paths.
        const FolderFileSystem system = FolderFileSystem::of(*overlay, mountOf);
        EXPECT_EQ(system.reach, c.reach) << c.what << ": " << system.why.toStdString();
        EXPECT_TRUE(system.why.contains(QString::fromLatin1(c.why))) << c.what << ": " << system.why.toStdString();
        // Without the lookup, every overlay is Unknown, even the one over local folders.
        EXPECT_EQ(FolderFileSystem::of(*overlay).reach, LockReach::Unknown) << c.what << ": without its layers";
    }
}

TEST(FolderFileSystem, AFolderOnThisComputerIsFoundInTheMountTable)
{
    QTemporaryDir folder;
    // Takes the folder's mount from this computer's own table, wherever the test's temporary
    // folder lives.
    const FolderFileSystem system = FolderFileSystem::ofFolder(folder.path());
    EXPECT_FALSE(system.type.isEmpty());
    // The mount point found must be a prefix of the folder's path.
    EXPECT_TRUE(folder.path().startsWith(system.mountPoint)) << system.mountPoint.toStdString();
    // Shared or Unknown are both accepted, so the test holds on file systems the code does not
    // know. Only a verdict that locks stay here fails.
    EXPECT_NE(system.reach, LockReach::StaysHere) << system.type.toStdString() << ": " << system.why.toStdString();
}

// What the checks print of a folder's file system: a problem where its locks stay here, and for a
// network share what this computer cannot see of the others.
TEST(FolderFileSystem, TheChecksSayWhatTheyCanAndCannotSeeOfAShare)
{
    using Kind = FolderShareCheck::Finding::Kind;
    struct Case
    {
        const char* what;
        const char* line;
        // The kinds ofFileSystem must return, in order.
        QList<Kind> kinds;
    };
    // The first finding is Ok or Problem by the lock reach, or a Note when the reach is Unknown.
    // NFS and SMB add a closing Note about the other computers. cache=loose puts its warning's
    // Note before that closing Note. sshfs gets its Problem alone.
    const Case cases[] = {
        {"local disk", "29 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw", {Kind::Ok}},
        {"sshfs",
         "120 29 0:52 / /mnt/office rw shared:66 - fuse.sshfs me@127.0.0.1:/srv/office rw,user_id=0",
         {Kind::Problem}},
        {"NFSv4",
         "140 29 0:61 / /srv/office rw shared:71 - nfs4 filer:/office rw,vers=4.2,local_lock=none",
         {Kind::Ok, Kind::Note}},
        {"NFSv3 nolock",
         "141 29 0:62 / /srv/office rw shared:72 - nfs filer:/office rw,vers=3,nolock",
         {Kind::Problem, Kind::Note}},
        {"SMB with cache=loose",
         "150 29 0:63 / /srv/office rw shared:73 - cifs //filer/office rw,cache=loose",
         {Kind::Ok, Kind::Note, Kind::Note}},
        {"unknown", "160 29 0:64 / /srv/office rw shared:74 - 9p office rw,trans=virtio", {Kind::Note}},
    };
    for (const Case& c : cases) {
        const std::optional<MountEntry> mount = FolderFileSystem::parse(QString::fromLatin1(c.line));
        ASSERT_TRUE(mount) << c.what;
        const QList<FolderShareCheck::Finding> found = FolderShareCheck::ofFileSystem(FolderFileSystem::of(*mount));
        QList<Kind> kinds;
        for (const FolderShareCheck::Finding& finding : found) {
            kinds << finding.kind;
        }
        EXPECT_EQ(kinds, c.kinds) << c.what;
        // Stops the case before first() and last(), which must not be called on an empty list.
        ASSERT_FALSE(found.isEmpty()) << c.what;
        // Whatever its kind, the first finding names the file system's type.
        EXPECT_TRUE(found.first().text.startsWith(QStringLiteral("file system ") + mount->type)) << c.what;
        if (c.kinds.size() > 1) {
            // With more than one finding, the last one is the note about how the other computers
            // mount the share.
            EXPECT_TRUE(found.last().text.contains("cannot see how the other computers mount")) << c.what;
        }
    }
}

} // namespace
