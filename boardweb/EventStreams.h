#pragma once

#include "shared/BoardListing.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

namespace tarnbeck::web {

class BoardWatch;

// The lobby pages that follow the board: each holds a stream of server-sent events on which it
// gets the board through its view whenever the board changes, and a sign of life (with the time
// and any trouble reading the board) every few seconds, by which it knows it is still connected.
class EventStreams final : public QObject
{
    Q_OBJECT

public:
    static constexpr int AliveMilliseconds = 5000;

    explicit EventStreams(BoardWatch& watch, QObject* parent = nullptr);

    // The events that open a stream: how soon to reconnect, the board, a sign of life.
    QByteArray opening(const BoardView& view);
    // Follows a socket whose stream has been opened.
    void follow(QTcpSocket* socket, const BoardView& view);
    int count();

private:
    struct Stream
    {
        QPointer<QTcpSocket> socket;
        BoardView view;
    };

    QByteArray boardEvent(const BoardView& view);
    QByteArray aliveEvent() const;
    void publish();
    void sendToAll(const QByteArray& event);

    BoardWatch& m_watch;
    QList<Stream> m_streams;
    QTimer m_alive;
};

} // namespace tarnbeck::web
