#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>
#include <chrono>
#include <optional>

class QTcpSocket;

namespace tarnbeck::web {

// What one client, or all of them together, may hold of the server.
struct ConnectionLimits
{
    int connections = 512;        // open at once, from everyone
    int perAddress = 256;         // open at once, from one address
    qint64 requestBytes = 65536;  // one request, head and body
    int idleSeconds = 15;         // without an answer written, a connection is closed
    qint64 unsentBytes = 1 << 20; // a reader this far behind is dropped
};

// The listening socket of the web server: it takes connections only within the limits (more are
// closed at once), answers a request larger than allowed with 413 and closes it, closes every
// connection that has been written nothing for the idle time (a slow or silent client, a request
// that never ends) and every reader that falls too far behind, and with a certificate speaks TLS
// only. The HTTP server reads the connections it hands on.
class ConnectionGate final : public QTcpServer
{
    Q_OBJECT

public:
    ConnectionGate(ConnectionLimits limits, std::optional<QSslConfiguration> tls, QObject* parent = nullptr);

    bool secure() const { return m_tls.has_value(); }
    int openConnections();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Watched
    {
        QPointer<QTcpSocket> socket;
        QHostAddress peer;
        const std::chrono::steady_clock::time_point* lastWrite;
    };

    // A new socket of the right kind, and where it notes its last write.
    QTcpSocket* makeSocket(const std::chrono::steady_clock::time_point** lastWrite);
    void refuseOversize(QTcpSocket* socket);
    void sweep();
    void prune();

    ConnectionLimits m_limits;
    std::optional<QSslConfiguration> m_tls;
    QList<Watched> m_open;
    QTimer m_sweep;
};

} // namespace tarnbeck::web
