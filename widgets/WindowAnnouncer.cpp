#include "widgets/WindowAnnouncer.h"

#include "widgets/WindowFinder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace tarnbeck {

WindowAnnouncer::WindowAnnouncer(QWidget* window, const QString& windowClass, const QString& caption)
    : QObject(window), m_window(window), m_server(new QLocalServer(this))
{
    const QString path = LocalWindowFinder::socketPath(windowClass, caption);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        // A socket file left by a copy that was killed: nobody answers on it any more.
        QLocalServer::removeServer(path);
        m_server->listen(path);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith("front")) {
                    bringWindowToFront();
                }
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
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
