#pragma once

#include "support/ProgramOutcome.h"
#include "support/TempOffice.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <memory>

namespace tarnbeck::test {

// An answer of the server as it came over the wire.
struct HttpAnswer
{
    int status = 0;                       // 0: the server closed the connection without answering
    QMap<QByteArray, QByteArray> headers; // names in small letters
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

// A request as a client sends it: the method, the path and any headers.
struct HttpRequest
{
    QByteArray method = "GET";
    QByteArray path = "/";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// The boardweb program running on a folder, listening on a free port of this computer, ended
// (by SIGTERM, as a service manager ends it) when the fixture goes.
class WebServerProcess
{
public:
    explicit WebServerProcess(const QString& folder, const QStringList& extra = {});
    ~WebServerProcess();

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString base() const;
    // The server's output so far, for failure messages.
    QString output();
    // Ends it as a service manager does; its exit code.
    // Sends the signal (the service manager's SIGTERM by default) and waits for the end: the exit
    // status, or -1 when it did not end normally.
    int stop(int signal = SIGTERM);

    HttpAnswer send(const HttpRequest& request) const;
    HttpAnswer get(const QByteArray& path, const QList<QPair<QByteArray, QByteArray>>& headers = {}) const;
    HttpAnswer postJson(const QByteArray& path, const QByteArray& body,
                        QList<QPair<QByteArray, QByteArray>> headers = {}) const;

    bool tls = false;

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// Writes one request on a new connection and reads its answer (waiting at most `waitMs`).
HttpAnswer exchange(quint16 port, const QByteArray& wire, bool tls = false, int waitMs = 20000);

// boardctl, run as its own process in `folder`.
ProgramOutcome boardctl(const QString& folder, const QStringList& arguments);

// A person's sign-in link from boardctl, and the secret in it.
QString personalLink(const QString& folder, const QString& person);
QString secretOf(const QString& link);

// POST /api/status {"status": title} as a program holding `secret` as its bearer token: the answer's status.
int setStatusAs(const WebServerProcess& server, const QString& secret, const QString& title);

// Signs in with a secret; the cookie header that the answer sets ("name=value"), empty when none.
QByteArray signIn(const WebServerProcess& server, const QString& secret, HttpAnswer* answer = nullptr);

} // namespace tarnbeck::test
