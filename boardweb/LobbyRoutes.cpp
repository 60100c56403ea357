/*
 * Answers the lobby's three paths. handle picks them out by path, refuses any method but GET, and
 * checks admission through WebAccess when the board needs its link. It then serves the page, opens
 * an event stream and registers its socket with EventStreams, or writes the view's rows as JSON.
 * viewAsked turns the query into a BoardView for the last two.
 */
#include "boardweb/LobbyRoutes.h"

#include "boardweb/BoardWatch.h"
#include "boardweb/EventStreams.h"
#include "boardweb/Reply.h"
#include "boardweb/StaticFiles.h"
#include "boardweb/WebAccess.h"

#include <QHttpServerRequest>
#include <QUrlQuery>

namespace tarnbeck::web {

std::optional<BoardView> viewAsked(const QHttpServerRequest& request)
{
    const QUrlQuery query = request.query();
    const QString view = query.queryItemValue(QStringLiteral("view"), QUrl::FullyDecoded);
    // A missing view and view=everyone both give the default view.
    if (view.isEmpty() || view == QLatin1String("everyone")) {
        return BoardView();
    }
    if (view == QLatin1String("in")) {
        return BoardView{BoardView::Kind::In, QString()};
    }
    if (view == QLatin1String("out")) {
        return BoardView{BoardView::Kind::Out, QString()};
    }
    const QString department = query.queryItemValue(QStringLiteral("dept"), QUrl::FullyDecoded);
    // view=dept without dept, or any other word such as view=all, falls through to nothing, which
    // handle answers with 400.
    if (view == QLatin1String("dept") && !department.isEmpty()) {
        return BoardView{BoardView::Kind::Department, department};
    }
    return std::nullopt;
}

bool LobbyRoutes::admitted(const QHttpServerRequest& request, QHttpServerResponder& responder, bool page)
{
    if (!m_boardNeedsLink) {
        return true;
    }
    const WebAccess::Caller caller = m_access.boardViewer(request);
    switch (caller.verdict) {
    case WebAccess::Verdict::Person:
    case WebAccess::Verdict::Board:
        return true;
    case WebAccess::Verdict::Blocked:
        Reply::error(responder, Status::TooManyRequests, QStringLiteral("too many failed sign-ins; try again later"),
                     {{QByteArrayLiteral("Retry-After"), QByteArray::number(caller.retryAfter)}});
        return false;
    case WebAccess::Verdict::Missing:
    case WebAccess::Verdict::Wrong:
        break;
    }
    // Missing gets 401 and Wrong gets 403; a browser asking for the page sees locked.html, and any
    // other caller gets a JSON error.
    const Status status = caller.verdict == WebAccess::Verdict::Missing ? Status::Unauthorized : Status::Forbidden;
    if (page) {
        StaticFiles::page(QStringLiteral("locked.html"), responder, status);
    } else {
        Reply::error(responder, status, QStringLiteral("this board opens with its link (boardctl board-link)"),
                     {{QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Bearer")}});
    }
    return false;
}

bool LobbyRoutes::handle(const QHttpServerRequest& request, QHttpServerResponder& responder, QTcpSocket* socket)
{
    const QString path = request.url().path();
    if (path != QLatin1String("/") && path != QLatin1String("/events") && path != QLatin1String("/api/board")) {
        return false;
    }
    // Checked before admission, so a POST to / gets 405 even from a caller who would be refused.
    if (request.method() != QHttpServerRequest::Method::Get) {
        Reply::error(responder, Status::MethodNotAllowed, QStringLiteral("only GET"),
                     {{QByteArrayLiteral("Allow"), QByteArrayLiteral("GET")}});
        return true;
    }
    if (!admitted(request, responder, path == QLatin1String("/"))) {
        return true;
    }
    if (path == QLatin1String("/")) {
        StaticFiles::page(QStringLiteral("lobby.html"), responder, Status::Ok);
        return true;
    }
    const std::optional<BoardView> view = viewAsked(request);
    if (!view) {
        Reply::error(responder, Status::BadRequest,
                     QStringLiteral("view takes everyone, in, out, or dept with dept=NAME"));
        return true;
    }
    if (path == QLatin1String("/events")) {
        // The stream's head and opening events go out first; from then on EventStreams writes to
        // the socket directly.
        Reply::startEventStream(responder, m_streams.opening(*view));
        m_streams.follow(socket, *view);
        return true;
    }
    try {
        // rows can throw when the board cannot be read; that is answered with 503, asking the
        // client to retry in five seconds.
        Reply::json(responder, Status::Ok, BoardListing::toJson(m_watch.rows(*view)));
    } catch (const std::exception& failure) {
        Reply::error(responder, Status::ServiceUnavailable, QString::fromUtf8(failure.what()).simplified(),
                     {{QByteArrayLiteral("Retry-After"), QByteArrayLiteral("5")}});
    }
    return true;
}

} // namespace tarnbeck::web
