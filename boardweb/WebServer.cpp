/*
 * Answers each request by trying the lobby routes, then the personal routes, then, for GET only,
 * the built-in files, and answers 404 when none takes it. Any std::exception thrown along the way
 * is written to stderr and answered with 500, so it never reaches Qt's event loop.
 */
#include "boardweb/WebServer.h"

#include "boardweb/Reply.h"
#include "boardweb/StaticFiles.h"

#include <QHttpServerRequest>
#include <QTextStream>

namespace tarnbeck::web {

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    try {
        // The order decides precedence: a path the lobby handles never reaches the personal routes
        // or the files.
        if (m_lobby.handle(request, responder, socket) || m_personal.handle(request, responder)) {
            return true;
        }
        if (request.method() == QHttpServerRequest::Method::Get &&
            StaticFiles::serve(request.url().path(), responder)) {
            return true;
        }
        Reply::error(responder, Status::NotFound, QStringLiteral("nothing here"));
    } catch (const std::exception& failure) {
        QTextStream(stderr) << "boardweb: " << QString::fromUtf8(failure.what()).simplified() << Qt::endl;
        Reply::error(responder, Status::InternalServerError, QStringLiteral("the server failed; see its log"));
    }
    // Returning true tells the base class the request has been answered, whether by a route, a
    // file or an error.
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    // Requests the base class passes here get the same 404 answer as an unmatched route.
    Reply::error(responder, Status::NotFound, QStringLiteral("nothing here"));
}

} // namespace tarnbeck::web
