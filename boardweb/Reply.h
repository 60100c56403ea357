#pragma once

#include <QByteArray>
#include <QHttpServerResponder>
#include <QJsonValue>
#include <QList>
#include <QPair>

namespace tarnbeck::web {

using Status = QHttpServerResponder::StatusCode;
using Headers = QList<QPair<QByteArray, QByteArray>>;

// Whole answers of the server, each with the headers that every answer carries: nothing cached,
// no type guessed, no framing by another site, scripts and styles from this server only.
namespace Reply {

void send(QHttpServerResponder& responder, Status status, const QByteArray& type, const QByteArray& body,
          const Headers& extra = {});
void json(QHttpServerResponder& responder, Status status, const QJsonValue& body, const Headers& extra = {});
// {"error": message}
void error(QHttpServerResponder& responder, Status status, const QString& message, const Headers& extra = {});

// The head of a stream of server-sent events; the events follow on the socket.
void startEventStream(QHttpServerResponder& responder, const QByteArray& firstEvents);

} // namespace Reply
} // namespace tarnbeck::web
