/*
 * Keeps the lobby's server-sent event streams fed. A board change from BoardWatch triggers
 * publish, and a five-second timer sends a sign of life to every stream; both first call count to
 * drop streams whose socket was deleted. Events are written straight onto the followed sockets,
 * after Reply::startEventStream has sent the opening.
 */
#include "boardweb/EventStreams.h"

#include "boardweb/BoardWatch.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <map>

namespace tarnbeck::web {

EventStreams::EventStreams(BoardWatch& watch, QObject* parent) : QObject(parent), m_watch(watch)
{
    connect(&m_watch, &BoardWatch::changed, this, [this] { publish(); });
    m_alive.setInterval(AliveMilliseconds);
    // With the gate's default of 15 idle seconds, these writes every 5 seconds keep a quiet stream
    // from being swept.
    connect(&m_alive, &QTimer::timeout, this, [this] { sendToAll(aliveEvent()); });
    m_alive.start();
}

QByteArray EventStreams::boardEvent(const BoardView& view)
{
    return QByteArrayLiteral("event: board\ndata: ") + m_watch.lobby(view) + QByteArrayLiteral("\n\n");
}

QByteArray EventStreams::aliveEvent() const
{
    const QJsonObject alive{{QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                            {QStringLiteral("problem"), m_watch.problem()}};
    return QByteArrayLiteral("event: alive\ndata: ") + QJsonDocument(alive).toJson(QJsonDocument::Compact) +
           QByteArrayLiteral("\n\n");
}

QByteArray EventStreams::opening(const BoardView& view)
{
    // retry tells the browser's EventSource to reconnect 2000 ms after a lost connection.
    return QByteArrayLiteral("retry: 2000\n\n") + boardEvent(view) + aliveEvent();
}

void EventStreams::follow(QTcpSocket* socket, const BoardView& view)
{
    m_streams.append({socket, view});
}

int EventStreams::count()
{
    m_streams.removeIf([](const Stream& stream) { return stream.socket.isNull(); });
    return int(m_streams.size());
}

void EventStreams::publish()
{
    count();
    // Keyed by viewKey, so ten streams on one view build its board event only once.
    std::map<QString, QByteArray> events; // one per view, however many follow it
    const QByteArray alive = aliveEvent();
    for (const Stream& stream : std::as_const(m_streams)) {
        const QString key = viewKey(stream.view);
        auto found = events.find(key);
        if (found == events.end()) {
            // The sign of life rides along with each board event.
            found = events.emplace(key, boardEvent(stream.view) + alive).first;
        }
        stream.socket->write(found->second);
    }
}

void EventStreams::sendToAll(const QByteArray& event)
{
    count();
    for (const Stream& stream : std::as_const(m_streams)) {
        stream.socket->write(event);
    }
}

} // namespace tarnbeck::web
