/*
 * Admits connections for the HTTP server and keeps watch on them afterwards. incomingConnection
 * builds a socket that stamps each write, refuses it once the total or per-address limit in m_open
 * is reached, caps what it may read, and hands it on; with TLS it hands it on only after the
 * handshake. A one-second timer runs sweep, which closes connections left unwritten for the idle
 * time or too far behind. m_open holds guarded pointers, and prune drops the entries of deleted
 * sockets before anything counts or reads them.
 */
#include "boardweb/ConnectionGate.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>
#include <unistd.h>

namespace tarnbeck::web {

namespace {

using Clock = std::chrono::steady_clock;

// A socket that notes when anything was last written to it: the sign that its client is served.
template <class Socket> class WatchedSocket final : public Socket
{
public:
    // Stamped at construction, so a client that is never answered is closed idleSeconds after it
    // connected.
    Clock::time_point lastWrite = Clock::now();

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        lastWrite = Clock::now();
        // Every write through QIODevice reaches writeData, so each answer or event renews the
        // stamp.
        return Socket::writeData(data, size);
    }
};

const QByteArray TooLarge = QByteArrayLiteral("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\n"
                                              "Connection: close\r\n\r\n");

} // namespace

ConnectionGate::ConnectionGate(ConnectionLimits limits, std::optional<QSslConfiguration> tls, QObject* parent)
    : QTcpServer(parent), m_limits(limits), m_tls(std::move(tls))
{
    m_sweep.setInterval(1000);
    connect(&m_sweep, &QTimer::timeout, this, [this] { sweep(); });
    m_sweep.start();
}

int ConnectionGate::openConnections()
{
    prune();
    return int(m_open.size());
}

void ConnectionGate::prune()
{
    m_open.removeIf([](const Watched& watched) { return watched.socket.isNull(); });
}

void ConnectionGate::incomingConnection(qintptr descriptor)
{
    prune();
    const Clock::time_point* lastWrite = nullptr;
    QTcpSocket* socket = makeSocket(&lastWrite);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    const QHostAddress peer = socket->peerAddress();
    const auto fromPeer = std::count_if(m_open.begin(), m_open.end(), [&peer](const Watched& watched) {
        return watched.peer.isEqual(peer, QHostAddress::TolerantConversion);
    });
    // With the defaults, 512 open connections (counting those still in their TLS handshake) refuse
    // the next one, and so do 256 from one peer.
    if (m_open.size() >= m_limits.connections || fromPeer >= m_limits.perAddress) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_open.append({socket, peer, lastWrite});
    // The headroom lets bytesAvailable pass the limit: with the default 65536 the buffer holds
    // 69632 bytes, so a 70000-byte request is caught once more than 65536 bytes have arrived.
    socket->setReadBufferSize(m_limits.requestBytes + 4096);
    // Connected before the HTTP server's own reader, so an oversize request is refused before it is read.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > m_limits.requestBytes) {
            refuseOversize(socket);
        }
    });
    if (auto* tlsSocket = qobject_cast<QSslSocket*>(socket)) {
        tlsSocket->setSslConfiguration(*m_tls);
        connect(tlsSocket, &QSslSocket::encrypted, this, [this, tlsSocket] {
            // Emitted here, after the handshake, so the HTTP server takes up only encrypted
            // sockets.
            addPendingConnection(tlsSocket);
            emit newConnection();
        });
        connect(tlsSocket, &QAbstractSocket::errorOccurred, tlsSocket, [tlsSocket] {
            if (!tlsSocket->isEncrypted()) {
                tlsSocket->deleteLater(); // never handed on: nobody else will delete it
            }
        });
        tlsSocket->startServerEncryption();
        return;
    }
    addPendingConnection(socket);
}

QTcpSocket* ConnectionGate::makeSocket(const Clock::time_point** lastWrite)
{
    if (m_tls) {
        auto* socket = new WatchedSocket<QSslSocket>;
        *lastWrite = &socket->lastWrite;
        return socket;
    }
    auto* socket = new WatchedSocket<QTcpSocket>;
    *lastWrite = &socket->lastWrite;
    return socket;
}

void ConnectionGate::refuseOversize(QTcpSocket* socket)
{
    socket->write(TooLarge);
    socket->flush();
    socket->abort(); // drops what was read, so the HTTP server parses none of it
    socket->deleteLater();
}

void ConnectionGate::sweep()
{
    prune();
    const Clock::time_point now = Clock::now();
    const auto idle = std::chrono::seconds(m_limits.idleSeconds);
    for (const Watched& watched : std::as_const(m_open)) {
        QTcpSocket* socket = watched.socket.data();
        // A reader that stops reading lets bytesToWrite grow with every event until it passes
        // unsentBytes.
        if (now - *watched.lastWrite > idle || socket->bytesToWrite() > m_limits.unsentBytes) {
            socket->abort();
            socket->deleteLater();
        }
    }
}

} // namespace tarnbeck::web
