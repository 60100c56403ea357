#include "engine/folder/TableLock.h"

#include "engine/EngineError.h"
#include "engine/FolderFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarnbeck {

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opens the lock file, making it when missing; -1 with errno set when neither works.
int openOrCreate(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT) {
            return fd;
        }
        const int made = FolderFiles::createNew(path);
        if (made >= 0 || errno != EEXIST) {
            return made;
        }
        // another program made it at the same moment: open theirs
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

TableLock::TableLock(QString lockPath) : m_path(std::move(lockPath))
{
    const QString fileName = QFileInfo(m_path).fileName();
    // A closing holder may unlink the file between our open and our lock; then the lock is on a
    // file nobody else can find, so open the path again until the locked file is the named one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = openOrCreate(m_path);
        if (fd < 0) {
            const int error = errno;
            if (error == ELOOP) {
                FolderFiles::refuseLink(m_path);
            }
            const bool missing = !QFileInfo::exists(m_path);
            if (missing && (error == EACCES || error == EROFS || error == EPERM)) {
                m_unlockedReason = QStringLiteral("The folder \"%1\" cannot hold the lock file \"%2\" (%3), so the "
                                                  "table was opened for reading only.")
                                       .arg(QFileInfo(m_path).path(), fileName, errorText(error));
                return;
            }
            throw EngineError(QStringLiteral("The lock file \"%1\" cannot be opened: %2. Everyone who uses the "
                                             "board must be able to read it (boardsetup --check shows what you "
                                             "cannot use).")
                                  .arg(fileName, errorText(error)));
        }
        if (!FolderFiles::lockWholeFile(fd, F_OFD_SETLKW, F_RDLCK)) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR) {
                continue;
            }
            throw EngineError(QStringLiteral("Cannot lock the file \"%1\": %2").arg(m_path, errorText(error)));
        }
        if (FolderFiles::isNamedBy(fd, m_path)) {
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
    // The last holder removes the file: only it can lock the file exclusively once its own shared
    // lock is gone. An exclusive lock needs a descriptor open for writing; a person who may not
    // write the file leaves it, and a file left behind blocks nobody.
    if (m_leaveFileBehind) {
        ::close(m_fd);
        return;
    }
    const QByteArray path = QFile::encodeName(m_path);
    const int writable = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    const bool same = writable >= 0 && FolderFiles::isNamedBy(m_fd, m_path);
    ::close(m_fd);
    if (writable < 0) {
        return;
    }
    if (same && FolderFiles::lockWholeFile(writable, F_OFD_SETLK, F_WRLCK) &&
        FolderFiles::isNamedBy(writable, m_path)) {
        ::unlink(path.constData());
    }
    ::close(writable);
}

bool TableLock::isHeld(const QString& lockPath)
{
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return errno != ENOENT;
    }
    const bool held = FolderFiles::lockedElsewhere(fd);
    ::close(fd);
    return held;
}

} // namespace tarnbeck
