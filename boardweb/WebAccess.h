#pragma once

#include "boardweb/SignInThrottle.h"

#include <QByteArray>
#include <QString>

class QHttpServerRequest;

namespace tarnbeck::web {

// Who a request comes from, and what it may do. A person signs in once with the secret of their
// link, which holds while the roster has a row with the log-on name the link belongs to: the
// session is a cookie (HttpOnly, SameSite=Strict, Secure under HTTPS) holding it, checked
// against the office's links at every request, so a revoked link ends its sessions at once. Every
// change carries a token derived from the secret that only the person's own pages can read. A
// program instead sends the secret as a bearer token. Failed sign-ins are throttled per address.
class WebAccess
{
public:
    enum class Verdict
    {
        Missing, // no credential given
        Wrong,   // a credential that is no link (or no longer one)
        Blocked, // too many failures from this address
        Person,
        Board,
    };
    struct Caller
    {
        Verdict verdict = Verdict::Missing;
        QString logon; // the person's log-on name, by which their row is found at each request
        QString secret;
        int retryAfter = 0; // seconds, when blocked
    };

    static inline const QByteArray PersonCookie = QByteArrayLiteral("tarnbeck_me");
    static inline const QByteArray BoardCookie = QByteArrayLiteral("tarnbeck_board");
    static inline const QByteArray CsrfHeader = QByteArrayLiteral("x-csrf-token");

    // `secureCookies`: the browser reaches the server over HTTPS (here or at a proxy in front).
    WebAccess(QString folder, bool secureCookies) : m_folder(std::move(folder)), m_secure(secureCookies) {}

    // The person signed in by their cookie.
    Caller person(const QHttpServerRequest& request);
    // A program with a person's secret as its bearer token.
    Caller bearer(const QHttpServerRequest& request);
    // Whoever may see the board: the board's cookie, a person's cookie, or a bearer token of either.
    Caller boardViewer(const QHttpServerRequest& request);
    // A secret typed into the sign-in page: a person's link, else the board's.
    Caller signIn(const QHttpServerRequest& request, const QString& secret);

    QByteArray sessionCookie(Verdict kind, const QString& secret) const;
    QByteArray endedCookie(Verdict kind) const;
    static QByteArray csrfToken(const QString& secret);
    // The change carries the caller's token, and comes from this server's own pages.
    static bool mayChange(const QHttpServerRequest& request, const Caller& caller);

private:
    Caller check(const QHttpServerRequest& request, const QString& secret, bool personFirst, bool boardToo);

    QString m_folder;
    bool m_secure;
    SignInThrottle m_throttle;
};

} // namespace tarnbeck::web
