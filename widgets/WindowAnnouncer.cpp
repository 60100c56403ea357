#include "widgets/WindowAnnouncer.h"

#include "engine/EngineError.h"
#include "widgets/WindowFinder.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnbeck {

namespace {

// A caller has this long to say what it wants; then it is cut off, so that idle callers never
// pile up and keep real ones out.
constexpr int idleConnectionMs = 3000;
constexpr int relistenMs = 1000;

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
    : QObject(window), m_window(window), m_server(new QLocalServer(this)), m_relisten(new QTimer(this))
{
    try {
        m_path = LocalWindowFinder::socketPath(windowClass, caption);
    } catch (const EngineError& error) {
        qWarning("%s", error.what());
        return; // not findable: a second copy will not know of this one
    }
    // The lock is the announcement itself: no caller can take it away.
    m_lock =
        ::open(QFile::encodeName(m_path + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        qWarning("Another program announces the window \"%s\" already.", qPrintable(caption));
    }
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &WindowAnnouncer::takeCallers);
    listen();
    // The server stops listening when a burst of callers leaves it no file to accept with: it
    // listens again once there is one.
    m_relisten->setInterval(relistenMs);
    connect(m_relisten, &QTimer::timeout, this, [this] {
        if (!m_server->isListening()) {
            listen();
        }
    });
    m_relisten->start();
}

WindowAnnouncer::~WindowAnnouncer()
{
    m_server->close();
    if (m_lock >= 0) {
        ::close(m_lock); // the lock goes with it; the file stays, so that nobody locks a file of another name
    }
}

void WindowAnnouncer::listen()
{
    if (!m_server->listen(m_path)) {
        // A socket file left by a copy that was killed: nobody answers on it any more.
        QLocalServer::removeServer(m_path);
        m_server->listen(m_path);
    }
}

void WindowAnnouncer::takeCallers()
{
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
