#include "widgets/WindowAnnouncer.h"

#include "engine/EngineError.h"
#include "widgets/WindowFinder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnbeck {

namespace {

// A caller has this long to say what it wants; then it is cut off, so that idle callers never
// pile up and keep real ones out.
constexpr int idleConnectionMs = 3000;

// Whether the program at the other end runs as this user.
bool isOwnUser(const QLocalSocket& peer)
{
    struct ucred credentials
    {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

} // namespace

WindowAnnouncer::WindowAnnouncer(QWidget* window, const QString& windowClass, const QString& caption)
    : QObject(window), m_window(window), m_server(new QLocalServer(this))
{
    QString path;
    try {
        path = LocalWindowFinder::socketPath(windowClass, caption);
    } catch (const EngineError& error) {
        qWarning("%s", error.what());
        return; // not findable: a second copy will not know of this one
    }
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        // A socket file left by a copy that was killed: nobody answers on it any more.
        QLocalServer::removeServer(path);
        m_server->listen(path);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            if (!isOwnUser(*peer)) {
                peer->abort();
                peer->deleteLater();
                continue;
            }
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith("front")) {
                    bringWindowToFront();
                }
            });
            QTimer::singleShot(idleConnectionMs, peer, [peer] {
                peer->abort();
                peer->deleteLater();
            });
        }
    });
}

WindowAnnouncer::~WindowAnnouncer()
{
    m_server->close();
}

void WindowAnnouncer::bringWindowToFront()
{
    if (m_window->isMinimized()) {
        m_window->showNormal();
    }
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tarnbeck
