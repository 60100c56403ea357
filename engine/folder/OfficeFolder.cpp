/*
 * Makes a folder shared by a group and checks what the current user can do in it, working directly
 * through POSIX calls. shareWithGroup gives the folder a group, adds setgid and group read, write
 * and search, then reads the mode again to see whether the system kept setgid. handToGroup runs
 * shareWithGroup first, then gives each regular file the folder's resulting group and group read
 * and write, working through a descriptor of each file. problemsForCurrentUser changes nothing: it
 * tests access with the effective ids and turns each failure into one sentence.
 */
#include "engine/folder/OfficeFolder.h"

#include "engine/EngineError.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnbeck::OfficeFolder {

namespace {

// Tests with the effective user and group ids (AT_EACCESS) rather than the real ones, so the
// answer matches what an open by this process would meet.
bool may(const QString& path, int access)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), access, AT_EACCESS) == 0;
}

} // namespace

void shareWithGroup(const QString& folder, const QString& group)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat info
    {};
    // A missing path and a path that is not a directory both throw MissingFile before anything is
    // changed.
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw EngineError(QStringLiteral("There is no folder \"%1\".").arg(folder), EngineError::Kind::MissingFile);
    }
    // Starts from the folder's current group, so an empty `group` keeps that group and the chown
    // below is skipped.
    gid_t gid = info.st_gid;
    if (!group.isEmpty()) {
        const struct group* entry = ::getgrnam(group.toLocal8Bit().constData());
        if (entry == nullptr) {
            throw EngineError(QStringLiteral("There is no group \"%1\" on this computer.").arg(group));
        }
        gid = entry->gr_gid;
    }
    const auto fail = [&](const QString& why) {
        throw EngineError(
            QStringLiteral("The folder \"%1\" cannot be made an office folder of its group: %2").arg(folder, why));
    };
    // A uid of -1 leaves the owner as it is; the call is made only when the group differs.
    if (gid != info.st_gid && ::chown(path.constData(), uid_t(-1), gid) != 0) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Keeps every existing permission bit (07777 covers setuid, setgid, sticky and rwx) and adds
    // setgid and group rwx; for example mode 0755 becomes 02775.
    if (::chmod(path.constData(), (info.st_mode & 07777) | S_ISGID | S_IRWXG) != 0) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // The system drops the setgid bit, without an error, for a group that the person is not in.
    if (::stat(path.constData(), &info) != 0 || (info.st_mode & S_ISGID) == 0) {
        // Also reached when the second stat fails; in either case the chown and chmod above have
        // already taken effect.
        fail(QStringLiteral("you are not a member of its group"));
    }
}

bool groupExists(const QString& group)
{
    return ::getgrnam(group.toLocal8Bit().constData()) != nullptr;
}

QStringList handToGroup(const QString& folder, const QString& group)
{
    // Runs first so the folder's group is settled; the group for the files is then read back from
    // the folder itself rather than looked up by name again.
    shareWithGroup(folder, group);
    struct stat office
    {};
    if (::stat(QFile::encodeName(folder).constData(), &office) != 0) {
        throw EngineError(QStringLiteral("There is no folder \"%1\".").arg(folder), EngineError::Kind::MissingFile);
    }
    QStringList changed;
    const QDir dir(folder);
    // Hidden and system entries are listed so dot-files are handed over too; directories are not
    // listed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // Changed through a descriptor of the file itself: a link put in its place meanwhile is never followed.
        const int fd =
            ::open(QFile::encodeName(dir.filePath(name)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat info
        {};
        // Anything that is not a regular file, such as a FIFO or a device, is passed over;
        // O_NONBLOCK keeps the open of a FIFO from waiting.
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            const int why = errno;
            if (fd >= 0) {
                ::close(fd);
            }
            // With O_NOFOLLOW, ELOOP means the name is a symbolic link, and ENOENT means it
            // vanished; both are skipped, while any other open failure, such as EACCES, stops the
            // whole walk.
            if (fd < 0 && why != ELOOP && why != ENOENT) {
                throw EngineError(QStringLiteral("The file \"%1\" cannot be given to the group: %2")
                                      .arg(dir.filePath(name), QString::fromLocal8Bit(std::strerror(why))));
            }
            continue; // a link, gone meanwhile, or no file: not the office's to change
        }
        // Short-circuit order: fchmod runs only once the group is right, and masking with 0777
        // also clears a sticky bit.
        const bool given = (info.st_gid == office.st_gid || ::fchown(fd, uid_t(-1), office.st_gid) == 0) &&
                           ::fchmod(fd, (info.st_mode & 0777) | S_IRGRP | S_IWGRP) == 0; // never setuid or setgid
        // errno is saved before close, which could overwrite it.
        const int why = errno;
        ::close(fd);
        if (!given) {
            throw EngineError(QStringLiteral("The file \"%1\" cannot be given to the group: %2")
                                  .arg(dir.filePath(name), QString::fromLocal8Bit(std::strerror(why))));
        }
        // A file already in the group is still listed, since its mode was set all the same.
        changed << name;
    }
    return changed;
}

QStringList problemsForCurrentUser(const QString& folder)
{
    // Without read and search on the folder nothing inside can be listed or opened, so this single
    // sentence is the whole answer.
    if (!may(folder, R_OK | X_OK)) {
        return {QStringLiteral("You cannot open the folder \"%1\", so you cannot use any table in it.").arg(folder)};
    }
    QStringList problems;
    if (!may(folder, W_OK)) {
        problems << QStringLiteral("You cannot make or remove files in the folder \"%1\": your programs cannot lock "
                                   "its tables or change them.")
                        .arg(folder);
    }
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString path = dir.filePath(name);
        struct stat info
        {};
        // lstat rather than stat, so a link is reported as a link and not judged by its target.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            continue; // gone meanwhile
        }
        if (S_ISLNK(info.st_mode)) {
            problems << QStringLiteral("\"%1\" is a symbolic link: the programs refuse to use it.").arg(name);
            continue;
        }
        // Read and write are tested separately so the sentence names exactly what is missing.
        const bool reads = may(path, R_OK);
        const bool writes = may(path, W_OK);
        if (!reads && !writes) {
            problems << QStringLiteral("You can neither read nor write \"%1\".").arg(name);
        } else if (!reads) {
            problems << QStringLiteral("You cannot read \"%1\".").arg(name);
        } else if (!writes) {
            problems << QStringLiteral("You cannot write \"%1\".").arg(name);
        }
    }
    return problems;
}

} // namespace tarnbeck::OfficeFolder
