/*
 * Makes and rewrites files in a shared office folder and wraps the open-file-description locks
 * that guard them. A new file gets 0666 less the umask, plus group read and write in a group
 * folder. replace writes the whole contents to a work file beside the target and renames it into
 * place. isNamedBy tells whether a locked descriptor's file is still the one its path names.
 */
#include "engine/FolderFiles.h"

#include "engine/EngineError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnbeck::FolderFiles {

namespace {

// The process's umask, read without changing it where the kernel tells it.
mode_t currentUmask()
{
    // umask() cannot be read without being set, which changes it for every thread for a moment;
    // the "Umask:" line, e.g. "0022", gives it read only, and umask() is the fallback.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) {
                    return mode_t(mask);
                }
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool isGroupFolder(const QString& folder)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (info.st_mode & S_ISGID) != 0 && (info.st_mode & S_IWGRP) != 0;
}

mode_t newFileMode(const QString& folder)
{
    // Umask 022 gives 0644, and 0664 in a group folder.
    mode_t mode = 0666 & ~currentUmask();
    if (isGroupFolder(folder)) {
        mode |= S_IRGRP | S_IWGRP;
    }
    return mode;
}

void refuseLink(const QString& path)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        const QFileInfo file(path);
        throw EngineError(QStringLiteral("The file \"%1\" in the folder \"%2\" is a symbolic link. Tarnbeck does not "
                                         "use a link in an office folder, so that nothing is written elsewhere "
                                         "through it; remove the link.")
                              .arg(file.fileName(), file.path()));
    }
}

int createNew(const QString& path)
{
    const mode_t mode = newFileMode(QFileInfo(path).path());
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // The umask may have taken the group's write away; the file is ours, so give the mode exactly.
    if (fd >= 0 && ::fchmod(fd, mode) != 0) {
        // close and unlink may overwrite errno, so the fchmod error is kept for the caller.
        const int error = errno;
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        errno = error;
        return -1;
    }
    return fd;
}

void replace(const QString& path, const QByteArray& contents)
{
    refuseLink(path);
    const QString fileName = QFileInfo(path).fileName();
    // E.g. "InOut.dat.4711.new" beside the target: the process id keeps programs from sharing a
    // work file, and the same folder keeps rename within one file system.
    const QString workPath = path + QStringLiteral(".%1.new").arg(::getpid());
    const QByteArray work = QFile::encodeName(workPath);
    ::unlink(work.constData()); // left by a copy of this process id that was killed (or a planted link)
    const auto fail = [&](int error) {
        ::unlink(work.constData());
        throw EngineError(QStringLiteral("The file \"%1\" cannot be written: %2").arg(fileName, errorText(error)),
                          EngineError::Kind::ReadOnly);
    };
    const int fd = createNew(workPath);
    if (fd < 0) {
        fail(errno);
    }
    qsizetype written = 0;
    // Retries partial writes and EINTR; a zero-byte write counts as EIO so the loop cannot spin.
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.constData() + written, std::size_t(contents.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            fail(error);
        }
        written += n;
    }
    // The data reaches the disk before the name points at it.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    ::close(fd);
    // rename swaps the name in one step, so readers see the old file or the new one.
    if (::rename(work.constData(), QFile::encodeName(path).constData()) != 0) {
        fail(errno);
    }
}

namespace {

// Zero start and length from SEEK_SET cover the whole file, including bytes added after the lock
// is taken.
struct flock wholeFile(short type)
{
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

} // namespace

bool lockWholeFile(int fd, int command, short type)
{
    struct flock lock = wholeFile(type);
    return ::fcntl(fd, command, &lock) == 0;
}

bool lockedElsewhere(int fd)
{
    struct flock probe = wholeFile(F_WRLCK);
    // An OFD test ignores this description's own locks; a write-lock probe conflicts with others'
    // read and write locks alike. A failing fcntl reads as not locked.
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool isNamedBy(int fd, const QString& path)
{
    struct stat opened
    {};
    struct stat named
    {};
    // lstat, so a link at the path never matches; a file renamed over the path, as replace does,
    // has another inode.
    return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace tarnbeck::FolderFiles
