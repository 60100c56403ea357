#include "engine/TableLock.h"

#include "engine/EngineError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarnbeck {

namespace {

struct flock wholeFile(short type)
{
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat opened
    {};
    struct stat named
    {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

TableLock::TableLock(QString lockPath) : m_path(std::move(lockPath))
{
    const QByteArray path = m_path.toLocal8Bit();
    // A closing holder may unlink the file between our open and our lock; then the lock is on a
    // file nobody else can find, so open the path again until the locked file is the named one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EACCES || errno == EROFS || errno == EPERM) {
                return; // a read-only folder: the table can still be read
            }
            throw EngineError(QStringLiteral("Cannot create the lock file \"%1\": %2")
                                  .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
        }
        struct flock lock = wholeFile(F_RDLCK);
        if (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR) {
                continue;
            }
            throw EngineError(QStringLiteral("Cannot lock the file \"%1\": %2")
                                  .arg(m_path, QString::fromLocal8Bit(std::strerror(error))));
        }
        if (sameFile(fd, path)) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
    throw EngineError(QStringLiteral("Cannot lock the file \"%1\".").arg(m_path));
}

TableLock::~TableLock()
{
    if (m_fd < 0) {
        return;
    }
    // The last holder removes the file: only it can turn its shared lock into an exclusive one.
    struct flock exclusive = wholeFile(F_WRLCK);
    if (::fcntl(m_fd, F_OFD_SETLK, &exclusive) == 0) {
        ::unlink(m_path.toLocal8Bit().constData());
    }
    ::close(m_fd);
}

bool TableLock::isHeld(const QString& lockPath)
{
    const QByteArray path = lockPath.toLocal8Bit();
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        return false;
    }
    struct flock probe = wholeFile(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace tarnbeck
