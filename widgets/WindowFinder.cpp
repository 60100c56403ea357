#include "widgets/WindowFinder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace tarnbeck {

namespace {

constexpr int connectTimeoutMs = 1000;

QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::temp().filePath(QStringLiteral("tarnbeck-runtime-%1").arg(::geteuid()));
    }
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString LocalWindowFinder::socketPath(const QString& windowClass, const QString& caption)
{
    const QByteArray key =
        QCryptographicHash::hash((windowClass + QLatin1Char('\n') + caption).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QDir(runtimeFolder()).filePath(QStringLiteral("tarnbeck-window-") + QString::fromLatin1(key));
}

bool LocalWindowFinder::isShown(const QString& windowClass, const QString& caption)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(windowClass, caption));
    return socket.waitForConnected(connectTimeoutMs);
}

bool LocalWindowFinder::bringToFront(const QString& windowClass, const QString& caption)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(windowClass, caption));
    if (!socket.waitForConnected(connectTimeoutMs)) {
        return false;
    }
    socket.write("front\n");
    socket.waitForBytesWritten(connectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

} // namespace tarnbeck
