/*
 * Derives, from a window's class and caption, a socket path and lock file in this user's runtime
 * folder, and uses them. isShown asks whether some program holds the lock file, and bringToFront
 * connects to the socket and sends a request. Both go through checkedSocketPath, which turns a
 * refused runtime folder into a warning and a false answer instead of an exception.
 */
#include "widgets/WindowFinder.h"

#include "engine/EngineError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnbeck {

namespace {

constexpr int connectTimeoutMs = 1000;

// The socket of a window, or empty (with the reason on standard error) when there is no safe place for it.
QString checkedSocketPath(const QString& windowClass, const QString& caption)
{
    try {
        return LocalWindowFinder::socketPath(windowClass, caption);
    } catch (const EngineError& error) {
        qWarning("%s", error.what());
        return {};
    }
}

} // namespace

QString LocalWindowFinder::runtimeFolder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        folder = QDir::temp().filePath(QStringLiteral("tarnbeck-runtime-%1").arg(::geteuid()));
    }
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST is accepted because the folder may be there already; whether it is fit to use is
    // checked next.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        throw EngineError(QStringLiteral("The runtime folder \"%1\" cannot be made: %2")
                              .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat info
    {};
    // lstat, not stat, so that a symbolic link is refused rather than followed; group and others
    // must have no access bits, so 0700 passes and 0750 fails.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        throw EngineError(QStringLiteral("The runtime folder \"%1\" is not a folder of yours that nobody else may "
                                         "open, so this program does not use it to find a copy of itself that is "
                                         "already running. Remove it, or set XDG_RUNTIME_DIR.")
                              .arg(folder));
    }
    return folder;
}

QString LocalWindowFinder::socketPath(const QString& windowClass, const QString& caption)
{
    // The first 16 hex digits of the SHA-1 give a file name of fixed length, whatever characters
    // the caption holds.
    const QByteArray key =
        QCryptographicHash::hash((windowClass + QLatin1Char('\n') + caption).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QDir(runtimeFolder()).filePath(QStringLiteral("tarnbeck-window-") + QString::fromLatin1(key));
}

QString LocalWindowFinder::lockPath(const QString& windowClass, const QString& caption)
{
    return socketPath(windowClass, caption) + QStringLiteral(".lock");
}

bool LocalWindowFinder::isShown(const QString& windowClass, const QString& caption)
{
    const QString socket = checkedSocketPath(windowClass, caption);
    if (socket.isEmpty()) {
        return false;
    }
    // The window's program holds the file locked for as long as it announces the window; a file
    // left by a program that ended is locked by nobody.
    const int lock = ::open(QFile::encodeName(socket + QStringLiteral(".lock")).constData(), O_RDONLY | O_CLOEXEC);
    // No lock file means nothing was ever announced under this pair here.
    if (lock < 0) {
        return false;
    }
    // A non-blocking shared lock fails with EWOULDBLOCK only while another holds the exclusive
    // lock; when it is granted, closing the file releases it again.
    const bool held = ::flock(lock, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(lock);
    return held;
}

bool LocalWindowFinder::bringToFront(const QString& windowClass, const QString& caption)
{
    const QString path = checkedSocketPath(windowClass, caption);
    if (path.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(path);
    // A socket file left behind with nobody listening fails here too, answering false.
    if (!socket.waitForConnected(connectTimeoutMs)) {
        return false;
    }
    socket.write("front\n");
    // The request is waited out before disconnecting so that it leaves this process; true says
    // only that it was sent, not that the window came up.
    socket.waitForBytesWritten(connectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

} // namespace tarnbeck
