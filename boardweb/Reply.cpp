/*
 * Builds whole HTTP answers on a QHttpServerResponder. send writes the status, the shared security
 * headers, type, length, extras and body, in that order; json and error build on it.
 * startEventStream writes the same head with no Content-Length of its own, so that events can
 * follow on the socket.
 */
#include "boardweb/Reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarnbeck::web::Reply {

namespace {

void commonHeaders(QHttpServerResponder& responder)
{
    responder.writeHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    responder.writeHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    responder.writeHeader(QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("DENY"));
    responder.writeHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    // Allows scripts, styles, images and fetches from this origin only, nothing else, and no
    // framing or foreign form targets.
    responder.writeHeader(QByteArrayLiteral("Content-Security-Policy"),
                          QByteArrayLiteral("default-src 'none'; script-src 'self'; style-src 'self'; "
                                            "img-src 'self'; connect-src 'self'; base-uri 'none'; "
                                            "form-action 'self'; frame-ancestors 'none'"));
}

} // namespace

void send(QHttpServerResponder& responder, Status status, const QByteArray& type, const QByteArray& body,
          const Headers& extra)
{
    responder.writeStatusLine(status);
    commonHeaders(responder);
    responder.writeHeader(QByteArrayLiteral("Content-Type"), type);
    // Content-Length is the byte size of the body, so UTF-8 text is counted in bytes, not
    // characters.
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    for (const auto& [name, value] : extra) {
        responder.writeHeader(name, value);
    }
    responder.writeBody(body);
}

void json(QHttpServerResponder& responder, Status status, const QJsonValue& body, const Headers& extra)
{
    // An array stays an array; any other value becomes an object, and one that is not an object
    // turns into {}.
    const QJsonDocument document = body.isArray() ? QJsonDocument(body.toArray()) : QJsonDocument(body.toObject());
    send(responder, status, QByteArrayLiteral("application/json"), document.toJson(QJsonDocument::Compact), extra);
}

void error(QHttpServerResponder& responder, Status status, const QString& message, const Headers& extra)
{
    json(responder, status, QJsonObject{{QStringLiteral("error"), message}}, extra);
}

void startEventStream(QHttpServerResponder& responder, const QByteArray& firstEvents)
{
    responder.writeStatusLine(Status::Ok);
    commonHeaders(responder);
    responder.writeHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/event-stream; charset=utf-8"));
    responder.writeHeader(QByteArrayLiteral("X-Accel-Buffering"),
                          QByteArrayLiteral("no")); // a proxy passes each event on
    // The opening events go out with the head; later ones are written to the socket by
    // EventStreams.
    responder.writeBody(firstEvents);
}

} // namespace tarnbeck::web::Reply
