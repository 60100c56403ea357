/*
 * Serves a person's own row behind their link. handle routes by path and method to sign-in,
 * sign-out, reading the row and changing it, and answers 405 for a known path with the wrong
 * method. Every route answers a refused caller through answeredRefusal. Changes from the browser
 * also need the change token, while a program proves itself with the bearer secret alone. The row
 * read or changed is the one of caller.logon, and OwnStatus outcomes become HTTP statuses through
 * statusOf.
 */
#include "boardweb/PersonalRoutes.h"

#include "boardweb/Reply.h"
#include "boardweb/RequestFields.h"
#include "boardweb/StaticFiles.h"
#include "boardweb/StatusBody.h"
#include "boardweb/WebAccess.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarnbeck::web {

namespace {

using Method = QHttpServerRequest::Method;
using Verdict = WebAccess::Verdict;

// Answers a caller who is not a signed-in person (or holds no person's secret); false then.
bool answeredRefusal(const WebAccess::Caller& caller, QHttpServerResponder& responder, bool bearer)
{
    // Returns false only for Person; for every other verdict an answer has already been written.
    switch (caller.verdict) {
    case Verdict::Person:
        return false;
    case Verdict::Blocked:
        Reply::error(responder, Status::TooManyRequests, QStringLiteral("too many failed sign-ins; try again later"),
                     {{QByteArrayLiteral("Retry-After"), QByteArray::number(caller.retryAfter)}});
        return true;
    case Verdict::Missing:
        // bearer picks the wording and, for programs only, adds the WWW-Authenticate challenge.
        Reply::error(responder, Status::Unauthorized,
                     bearer ? QStringLiteral("no secret: send the link's secret as \"Authorization: Bearer …\"")
                            : QStringLiteral("not signed in: open your personal link first"),
                     bearer ? Headers{{QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Bearer")}}
                            : Headers{});
        return true;
    case Verdict::Wrong:
    // The board's own link holds no person's row, so it is refused here with 403, like a wrong
    // secret.
    case Verdict::Board:
        break;
    }
    Reply::error(responder, Status::Forbidden,
                 QStringLiteral("this link is not (or no longer) valid; ask for a new one"));
    return true;
}

// Done gives 200, Mistake 400 and Busy 503; NotOnBoard and Failed both end as 409 Conflict.
Status statusOf(OwnStatus::Outcome::Kind kind)
{
    switch (kind) {
    case OwnStatus::Outcome::Kind::Done:
        return Status::Ok;
    case OwnStatus::Outcome::Kind::Mistake:
        return Status::BadRequest;
    case OwnStatus::Outcome::Kind::Busy:
        return Status::ServiceUnavailable;
    case OwnStatus::Outcome::Kind::NotOnBoard:
    case OwnStatus::Outcome::Kind::Failed:
        break;
    }
    return Status::Conflict;
}

} // namespace

bool PersonalRoutes::handle(const QHttpServerRequest& request, QHttpServerResponder& responder)
{
    const QString path = request.url().path();
    const Method method = request.method();
    if (path == QLatin1String("/signin") && method == Method::Post) {
        signIn(request, responder);
    } else if (path == QLatin1String("/signout") && method == Method::Post) {
        signOut(request, responder);
    } else if (path == QLatin1String("/api/me") && method == Method::Get) {
        showOwnRow(request, responder);
    } else if (path == QLatin1String("/api/me") && method == Method::Post) {
        changeOwnRow(request, responder, false);
    } else if (path == QLatin1String("/api/status") && method == Method::Post) {
        changeOwnRow(request, responder, true);
    } else if (path == QLatin1String("/api/me") || path == QLatin1String("/api/status") ||
               path == QLatin1String("/signout")) {
        // Reached for /api/me, /api/status or /signout with another method, e.g. GET /signout; GET
        // /signin is not among them and returns false.
        Reply::error(responder, Status::MethodNotAllowed, QStringLiteral("not with this method"));
    } else {
        return false;
    }
    return true;
}

void PersonalRoutes::signIn(const QHttpServerRequest& request, QHttpServerResponder& responder)
{
    if (!isJson(request)) {
        Reply::error(responder, Status::UnsupportedMediaType, QStringLiteral("the body must be JSON"));
        return;
    }
    // A body that is not a JSON object reads as an empty object, with no secret in it.
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    const WebAccess::Caller caller = m_access.signIn(request, body.value(QStringLiteral("secret")).toString());
    if (caller.verdict == Verdict::Person || caller.verdict == Verdict::Board) {
        // A person is sent to their own page and the board link to the lobby; the cookie is built
        // from the verdict and the secret.
        const QString next = caller.verdict == Verdict::Person ? QStringLiteral("/me") : QStringLiteral("/");
        Reply::json(responder, Status::Ok, QJsonObject{{QStringLiteral("next"), next}},
                    {{QByteArrayLiteral("Set-Cookie"), m_access.sessionCookie(caller.verdict, caller.secret)}});
        return;
    }
    answeredRefusal(caller, responder, false);
}

void PersonalRoutes::signOut(const QHttpServerRequest& request, QHttpServerResponder& responder)
{
    const WebAccess::Caller caller = m_access.person(request);
    if (answeredRefusal(caller, responder, false)) {
        return;
    }
    // Signing out changes state, so it needs the change token as well as the session.
    if (!WebAccess::mayChange(request, caller)) {
        Reply::error(responder, Status::Forbidden, QStringLiteral("the change token is missing or wrong"));
        return;
    }
    Reply::json(responder, Status::Ok, QJsonObject{{QStringLiteral("next"), QStringLiteral("/signin")}},
                {{QByteArrayLiteral("Set-Cookie"), m_access.endedCookie(Verdict::Person)}});
}

void PersonalRoutes::showOwnRow(const QHttpServerRequest& request, QHttpServerResponder& responder)
{
    const WebAccess::Caller caller = m_access.person(request);
    if (answeredRefusal(caller, responder, false)) {
        return;
    }
    try {
        const std::optional<OwnStatus::Row> row = OwnStatus::read(m_folder, caller.logon);
        // No row for the logon is answered with the same 403 as an invalid link.
        if (!row) {
            Reply::error(responder, Status::Forbidden,
                         QStringLiteral("this link is not (or no longer) valid; ask for a new one"));
            return;
        }
        QJsonObject shown = rowAsJson(*row);
        // The page gets the token here, derived from the caller's secret, for the later requests
        // that mayChange checks.
        shown.insert(QStringLiteral("csrf"), QString::fromLatin1(WebAccess::csrfToken(caller.secret)));
        Reply::json(responder, Status::Ok, shown);
    } catch (const std::exception& failure) {
        Reply::error(responder, Status::ServiceUnavailable, QString::fromUtf8(failure.what()).simplified(),
                     {{QByteArrayLiteral("Retry-After"), QByteArrayLiteral("5")}});
    }
}

void PersonalRoutes::changeOwnRow(const QHttpServerRequest& request, QHttpServerResponder& responder, bool fromProgram)
{
    // A program authenticates with the bearer header and the browser with its session; the token
    // check below applies only to the browser.
    const WebAccess::Caller caller = fromProgram ? m_access.bearer(request) : m_access.person(request);
    if (answeredRefusal(caller, responder, fromProgram)) {
        return;
    }
    if (!fromProgram && !WebAccess::mayChange(request, caller)) {
        Reply::error(responder, Status::Forbidden, QStringLiteral("the change token is missing or wrong"));
        return;
    }
    // Content type is checked only after the caller is known, so an unknown caller gets 401 or 403
    // rather than 415.
    if (!isJson(request)) {
        Reply::error(responder, Status::UnsupportedMediaType, QStringLiteral("the body must be JSON"));
        return;
    }
    change(caller.logon, request.body(), fromProgram, responder);
}

void PersonalRoutes::change(const QString& logon, const QByteArray& body, bool statusRequired,
                            QHttpServerResponder& responder)
{
    // statusRequired is true only for /api/status; statusChangeFrom returns either the change or a
    // message for 400.
    const std::variant<OwnStatus::Change, QString> asked = statusChangeFrom(body, statusRequired);
    if (const QString* mistake = std::get_if<QString>(&asked)) {
        Reply::error(responder, Status::BadRequest, *mistake);
        return;
    }
    const OwnStatus::Outcome outcome = OwnStatus::change(m_folder, logon, std::get<OwnStatus::Change>(asked), m_clock);
    if (outcome.kind != OwnStatus::Outcome::Kind::Done) {
        Headers extra;
        if (outcome.kind == OwnStatus::Outcome::Kind::Busy) {
            // Busy tells the client to retry in five seconds; Mistake, NotOnBoard and Failed carry
            // outcome.message with no extra headers.
            extra.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("5")});
        }
        Reply::error(responder, statusOf(outcome.kind), outcome.message, extra);
        return;
    }
    // Read again so the answer shows the row as stored; if it has vanished in the meantime, an
    // empty object is sent with 200.
    const std::optional<OwnStatus::Row> row = OwnStatus::read(m_folder, logon);
    Reply::json(responder, Status::Ok, row ? rowAsJson(*row) : QJsonObject());
}

} // namespace tarnbeck::web
