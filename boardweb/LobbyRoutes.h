#pragma once

#include "shared/BoardListing.h"

#include <QHttpServerResponder>

class QHttpServerRequest;
class QTcpSocket;

namespace tarnbeck::web {

class BoardWatch;
class EventStreams;
class WebAccess;

// The lobby board: its page (/), its stream of changes (/events) and the board's rows for other
// programs (/api/board), each through a view given in the address (view=in|out|dept, dept=NAME).
// Open to whoever reaches the server, or, when the board needs its link, to the holders of the
// board's link and of a person's link.
class LobbyRoutes
{
public:
    LobbyRoutes(BoardWatch& watch, EventStreams& streams, WebAccess& access, bool boardNeedsLink)
        : m_watch(watch), m_streams(streams), m_access(access), m_boardNeedsLink(boardNeedsLink)
    {}

    // False when the request is for none of them.
    bool handle(const QHttpServerRequest& request, QHttpServerResponder& responder, QTcpSocket* socket);

private:
    // Answers a refusal and returns false when the caller may not see the board.
    bool admitted(const QHttpServerRequest& request, QHttpServerResponder& responder, bool page);

    BoardWatch& m_watch;
    EventStreams& m_streams;
    WebAccess& m_access;
    bool m_boardNeedsLink;
};

// The view that an address asks for; nothing for one that names no view.
std::optional<BoardView> viewAsked(const QHttpServerRequest& request);

} // namespace tarnbeck::web
