/*
 * Decides who a request comes from by looking its secret up among the office's links at every
 * call, and counts each failed lookup against the client's address. person, bearer, boardViewer
 * and signIn differ only in where they read the secret from and which kinds of link it may match;
 * each then hands off to check. mayChange further requires a token derived from the secret and
 * browser headers showing the request came from this server's own pages.
 */
#include "boardweb/WebAccess.h"

#include "boardweb/RequestFields.h"
#include "engine/Database.h"
#include "shared/WebLinks.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QUrl>

namespace tarnbeck::web {

namespace {

// Every byte is compared even after a difference is found, so the time taken depends on the length
// and not on where two tokens first differ. Unequal lengths return at once.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    }
    return difference == 0;
}

// Whether a browser says the request comes from a page of this same server.
bool fromOwnPage(const QHttpServerRequest& request)
{
    // When present, Sec-Fetch-Site decides alone: "same-site", "cross-site" and "none" all fail.
    if (const auto site = header(request, QByteArrayLiteral("sec-fetch-site"))) {
        return *site == "same-origin";
    }
    if (const auto origin = header(request, QByteArrayLiteral("origin"))) {
        const QUrl url(QString::fromLatin1(*origin));
        const auto host = header(request, QByteArrayLiteral("host"));
        const QString authority =
            url.port() < 0 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
        return host && authority.compare(QString::fromLatin1(*host), Qt::CaseInsensitive) == 0;
    }
    return true; // no browser: the token alone vouches for the change
}

} // namespace

WebAccess::Caller WebAccess::check(const QHttpServerRequest& request, const QString& secret, bool personFirst,
                                   bool boardToo)
{
    Caller caller;
    // An empty secret is Missing and is not counted as a failure here; signIn counts it itself.
    if (secret.isEmpty()) {
        return caller;
    }
    // A blocked address is refused before the database is opened, even when the secret is right.
    if (const int blocked = m_throttle.secondsBlocked(request.remoteAddress()); blocked > 0) {
        caller.verdict = Verdict::Blocked;
        caller.retryAfter = blocked;
        return caller;
    }
    Database database(m_folder);
    // A person's link is tried before the board's. A secret matching neither kind that was asked
    // for counts as one failure.
    if (personFirst) {
        if (const std::optional<QString> logon = WebLinks::signedIn(database, secret)) {
            return {Verdict::Person, *logon, secret, 0};
        }
    }
    if (boardToo && WebLinks::holder(database, WebLinks::Kind::Board, secret)) {
        return {Verdict::Board, QString(), secret, 0};
    }
    m_throttle.failed(request.remoteAddress());
    caller.verdict = Verdict::Wrong;
    return caller;
}

WebAccess::Caller WebAccess::person(const QHttpServerRequest& request)
{
    return check(request, QString::fromLatin1(cookie(request, PersonCookie).value_or(QByteArray())), true, false);
}

WebAccess::Caller WebAccess::bearer(const QHttpServerRequest& request)
{
    return check(request, QString::fromLatin1(bearerToken(request).value_or(QByteArray())), true, false);
}

WebAccess::Caller WebAccess::boardViewer(const QHttpServerRequest& request)
{
    if (const auto token = bearerToken(request)) {
        return check(request, QString::fromLatin1(*token), true, true);
    }
    if (const auto board = cookie(request, BoardCookie)) {
        const Caller caller = check(request, QString::fromLatin1(*board), false, true);
        // A wrong board cookie falls through to the person's cookie when there is one. Otherwise
        // the board cookie's own verdict, Wrong or Blocked included, is returned.
        if (caller.verdict != Verdict::Wrong || !cookie(request, PersonCookie)) {
            return caller;
        }
    }
    return person(request);
}

WebAccess::Caller WebAccess::signIn(const QHttpServerRequest& request, const QString& secret)
{
    Caller caller = check(request, secret, true, true);
    // A sign-in with nothing typed still counts against the address, and is Wrong rather than
    // Missing.
    if (secret.isEmpty()) {
        m_throttle.failed(request.remoteAddress());
        caller.verdict = Verdict::Wrong;
    }
    return caller;
}

QByteArray WebAccess::sessionCookie(Verdict kind, const QString& secret) const
{
    // The cookie's value is the link secret itself, kept for 31536000 seconds (365 days).
    return (kind == Verdict::Board ? BoardCookie : PersonCookie) + '=' + secret.toLatin1() +
           QByteArrayLiteral("; Path=/; Max-Age=31536000; HttpOnly; SameSite=Strict") +
           (m_secure ? QByteArrayLiteral("; Secure") : QByteArray());
}

QByteArray WebAccess::endedCookie(Verdict kind) const
{
    // Max-Age=0 with the same name, path and flags makes the browser drop the session cookie.
    return (kind == Verdict::Board ? BoardCookie : PersonCookie) +
           QByteArrayLiteral("=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict") +
           (m_secure ? QByteArrayLiteral("; Secure") : QByteArray());
}

QByteArray WebAccess::csrfToken(const QString& secret)
{
    // The token is SHA-256 over a fixed prefix plus the secret, in unpadded base64url. It is the
    // same for every request of a session, so it can be recomputed here instead of being stored.
    return QCryptographicHash::hash(QByteArrayLiteral("tarnbeck change token\n") + secret.toLatin1(),
                                    QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool WebAccess::mayChange(const QHttpServerRequest& request, const Caller& caller)
{
    const std::optional<QByteArray> token = header(request, CsrfHeader);
    // Only a Person may change anything, so board viewers and requests without the header are
    // always refused. The origin check runs last, only once the token matches.
    return caller.verdict == Verdict::Person && token && sameBytes(*token, csrfToken(caller.secret)) &&
           fromOwnPage(request);
}

} // namespace tarnbeck::web
