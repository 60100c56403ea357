/*
 * Test helpers that start boardweb on the loopback address, speak raw HTTP/1.1 to it over a plain
 * or TLS socket, and run boardctl. The constructor learns the scheme and port from the server's
 * own serving line; send builds the request bytes, exchange connects, and readAnswer splits the
 * reply by its Content-Length. setStatusAs and signIn are built on postJson and take the secret
 * that secretOf cuts out of a link made by personalLink.
 */
#include "boardweb/WebFixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace tarnbeck::test {

// Port 0 lets the system choose a free port, learned from the output; each wait lasts up to 20 s,
// and the test fails if output ends or stalls first.
WebServerProcess::WebServerProcess(const QString& folder, const QStringList& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/.config-of-server"));
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(TARNBECK_BOARDWEB),
                    QStringList{"--folder", folder, "--listen", "127.0.0.1:0"} + extra);
    QByteArray said;
    const QRegularExpression serving(QStringLiteral("on (https?)://127\\.0\\.0\\.1:(\\d+)/"));
    while (m_process.waitForReadyRead(20000)) {
        said += m_process.readAllStandardOutput();
        if (const QRegularExpressionMatch match = serving.match(QString::fromUtf8(said)); match.hasMatch()) {
            tls = match.captured(1) == QLatin1String("https");
            m_port = quint16(match.captured(2).toUInt());
            return;
        }
    }
    ADD_FAILURE() << "boardweb did not start: " << said.toStdString() << m_process.readAllStandardError().toStdString();
}

WebServerProcess::~WebServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        stop();
    }
}

// Returns the exit code of a normal exit; after a crash, or a kill forced when 20 s pass, it
// returns -1.
int WebServerProcess::stop(int signal)
{
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
    if (!m_process.waitForFinished(20000)) {
        m_process.kill();
        m_process.waitForFinished();
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString WebServerProcess::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls ? "https" : "http").arg(m_port);
}

// Drains both channels, so each call returns only what came since the last read, output before
// errors.
QString WebServerProcess::output()
{
    return QString::fromUtf8(m_process.readAllStandardOutput() + m_process.readAllStandardError());
}

HttpAnswer WebServerProcess::send(const HttpRequest& request) const
{
    QByteArray wire =
        request.method + ' ' + request.path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port) + "\r\n";
    for (const auto& [name, value] : request.headers) {
        wire += name + ": " + value + "\r\n";
    }
    // An empty POST still sends Content-Length: 0, and the reader relies on the length rather than
    // the connection closing.
    if (!request.body.isEmpty() || request.method == "POST") {
        wire += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    }
    wire += "\r\n" + request.body;
    return exchange(m_port, wire, tls);
}

HttpAnswer WebServerProcess::get(const QByteArray& path, const QList<QPair<QByteArray, QByteArray>>& headers) const
{
    return send({"GET", path, headers, {}});
}

HttpAnswer WebServerProcess::postJson(const QByteArray& path, const QByteArray& body,
                                      QList<QPair<QByteArray, QByteArray>> headers) const
{
    headers.prepend({"Content-Type", "application/json"});
    return send({"POST", path, headers, body});
}

namespace {

// Reads the head of an answer, then its body by its length; false when the connection ended first.
bool readAnswer(QTcpSocket& socket, HttpAnswer& answer, int waitMs)
{
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    qsizetype headEnd = -1;
    qsizetype length = 0;
    while (clock.elapsed() < waitMs) {
        received += socket.readAll();
        // The head is parsed once: the status is the second word of "HTTP/1.1 403 Forbidden", and
        // names are trimmed and lower-cased.
        if (headEnd < 0 && (headEnd = received.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = received.left(headEnd).split('\n');
            answer.status = lines.value(0).split(' ').value(1).toInt();
            for (const QByteArray& line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                answer.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            length = answer.header("content-length").toLongLong();
        }
        // With the head ending at 100 and a length of 20, the body is ready at 124 bytes and is
        // taken from 104 on.
        if (headEnd >= 0 && received.size() - headEnd - 4 >= length) {
            answer.body = received.mid(headEnd + 4, length);
            return true;
        }
        // Gives up early only when nothing came, nothing is buffered and the connection has
        // closed; otherwise it waits for the remaining time, at least 1 ms.
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, waitMs - clock.elapsed()))) &&
            socket.bytesAvailable() == 0 && socket.state() != QAbstractSocket::ConnectedState) {
            return false;
        }
    }
    return false;
}

} // namespace

// On a failed connect or handshake the answer is returned untouched; proxies are bypassed so
// loopback traffic goes straight to the server.
HttpAnswer exchange(quint16 port, const QByteArray& wire, bool tls, int waitMs)
{
    HttpAnswer answer;
    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        auto* secure = new QSslSocket;
        socket.reset(secure);
        secure->setProxy(QNetworkProxy::NoProxy);
        secure->setPeerVerifyMode(QSslSocket::VerifyNone); // the test's own certificate
        secure->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!secure->waitForEncrypted(waitMs)) {
            return answer;
        }
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->setProxy(QNetworkProxy::NoProxy);
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket->waitForConnected(waitMs)) {
            return answer;
        }
    }
    socket->write(wire);
    socket->flush();
    readAnswer(*socket, answer, waitMs);
    return answer;
}

// The write channel is closed so that a program reading input sees its end at once.
ProgramOutcome boardctl(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TARNBECK_BOARDCTL), arguments);
    process.closeWriteChannel();
    return finishProgram(process);
}

// Returns the link boardctl printed, trimmed; a failure is recorded but lets the caller go on with
// an empty link.
QString personalLink(const QString& folder, const QString& person)
{
    const ProgramOutcome made = boardctl(folder, {"web-link", person, "--url", "http://127.0.0.1:1"});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return made.out.trimmed();
}

// Only the text between the first '#' and any next one; empty when there is no '#'.
QString secretOf(const QString& link)
{
    return link.section(QLatin1Char('#'), 1);
}

int setStatusAs(const WebServerProcess& server, const QString& secret, const QString& title)
{
    return server
        .postJson("/api/status",
                  QJsonDocument(QJsonObject{{QStringLiteral("status"), title}}).toJson(QJsonDocument::Compact),
                  {{"Authorization", "Bearer " + secret.toLatin1()}})
        .status;
}

// Returns the cookie's name=value part, empty when no cookie was set; the whole answer is copied
// out when asked for.
QByteArray signIn(const WebServerProcess& server, const QString& secret, HttpAnswer* answer)
{
    const HttpAnswer signedIn = server.postJson(
        "/signin", QJsonDocument(QJsonObject{{QStringLiteral("secret"), secret}}).toJson(QJsonDocument::Compact));
    if (answer != nullptr) {
        *answer = signedIn;
    }
    return signedIn.header("set-cookie").split(';').constFirst();
}

} // namespace tarnbeck::test
