#pragma once

#include "boardweb/LobbyRoutes.h"
#include "boardweb/PersonalRoutes.h"

#include <QAbstractHttpServer>

namespace tarnbeck::web {

// The HTTP server (Qt's, which reads and parses every request) with the board's routes: the
// lobby's, then the person's, then the built-in files; anything else is 404. No failure of a
// route leaves the event loop: it is answered with 500.
class WebServer final : public QAbstractHttpServer
{
    Q_OBJECT

public:
    WebServer(LobbyRoutes lobby, PersonalRoutes personal, QObject* parent = nullptr)
        : QAbstractHttpServer(parent), m_lobby(std::move(lobby)), m_personal(std::move(personal))
    {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    LobbyRoutes m_lobby;
    PersonalRoutes m_personal;
};

} // namespace tarnbeck::web
