/*
 * Reads a small text file with POSIX calls, so that every check applies to the very descriptor
 * that is read. A symbolic link is refused at open, and anything but a regular file is refused
 * after fstat. The size is checked against the limit both before and after reading, and any NUL
 * byte is refused. Each refusal throws an EngineError that names the path and the reason.
 */
#include "engine/server/ServerFileText.h"

#include "engine/EngineError.h"

#include <QFile>
#include <QScopeGuard>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnbeck::ServerFileText {

QByteArray read(const QString& path, qint64 limit)
{
    // O_NOFOLLOW makes open fail with ELOOP when the final path part is a link. O_NONBLOCK keeps a
    // FIFO or device from stalling the open. O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP) {
            throw EngineError(QStringLiteral("The file \"%1\" is a symbolic link; the programs read only a plain file "
                                             "there. Replace the link with the file itself.")
                                  .arg(path),
                              EngineError::Kind::NotATable);
        }
        throw EngineError(QStringLiteral("The file \"%1\" cannot be read: %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    // The guard closes the descriptor on every way out, including each throw below.
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status
    {};
    // The check runs on the open descriptor, so the file checked is the one read even if the path
    // is swapped meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        throw EngineError(
            QStringLiteral("\"%1\" is not a plain file; the programs read only a plain file there.").arg(path),
            EngineError::Kind::NotATable);
    }
    if (status.st_size > limit) {
        throw EngineError(QStringLiteral("The file \"%1\" is larger than a connection string can be (%2 bytes, at "
                                         "most %3); it was not read.")
                              .arg(path)
                              .arg(qint64(status.st_size))
                              .arg(limit),
                          EngineError::Kind::NotATable);
    }
    // The buffer is one byte larger than the limit, so a file that grew after fstat fills past the
    // limit and is caught below. For example, with a limit of 4096, up to 4097 bytes are read.
    QByteArray text(limit + 1, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < text.size()) {
        const ssize_t got = ::read(fd, text.data() + filled, std::size_t(text.size() - filled));
        // A read interrupted by a signal is simply retried.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw EngineError(QStringLiteral("The file \"%1\" cannot be read: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        }
        // A read of zero bytes is end of file.
        if (got == 0) {
            break;
        }
        filled += got;
    }
    if (filled > limit) {
        throw EngineError(QStringLiteral("The file \"%1\" is larger than a connection string can be (at most %2 "
                                         "bytes); it was not read.")
                              .arg(path)
                              .arg(limit),
                          EngineError::Kind::NotATable);
    }
    // Truncating drops the uninitialised tail beyond the bytes actually read.
    text.truncate(filled);
    if (text.contains('\0')) {
        throw EngineError(QStringLiteral("The file \"%1\" holds a NUL character, which no connection string holds; "
                                         "write it again as plain text.")
                              .arg(path),
                          EngineError::Kind::NotATable);
    }
    return text;
}

} // namespace tarnbeck::ServerFileText
