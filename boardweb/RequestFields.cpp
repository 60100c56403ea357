/*
 * Reads headers from a request, and from them the cookies, a bearer secret and whether the body is
 * JSON; all of these go through header, which returns the first match.
 */
#include "boardweb/RequestFields.h"

#include <QHttpServerRequest>

namespace tarnbeck::web {

std::optional<QByteArray> header(const QHttpServerRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> cookie(const QHttpServerRequest& request, const QByteArray& name)
{
    const std::optional<QByteArray> cookies = header(request, QByteArrayLiteral("cookie"));
    if (!cookies) {
        return std::nullopt;
    }
    for (const QByteArray& pair : cookies->split(';')) {
        const qsizetype equals = pair.indexOf('=');
        // Cookie names match exactly after trimming, and a pair without '=' or with an empty name
        // is skipped; e.g. 'a=1; b=2' gives 2 for b.
        if (equals > 0 && pair.left(equals).trimmed() == name) {
            return pair.mid(equals + 1).trimmed();
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> bearerToken(const QHttpServerRequest& request)
{
    const std::optional<QByteArray> authorization = header(request, QByteArrayLiteral("authorization"));
    static const QByteArray scheme = QByteArrayLiteral("bearer ");
    // The scheme is matched without regard to case, so 'bearer x' and 'Bearer x' both give 'x'.
    if (!authorization || !authorization->left(scheme.size()).toLower().startsWith(scheme)) {
        return std::nullopt;
    }
    return authorization->mid(scheme.size()).trimmed();
}

bool isJson(const QHttpServerRequest& request)
{
    const std::optional<QByteArray> type = header(request, QByteArrayLiteral("content-type"));
    // Parameters are ignored, so 'Application/JSON; charset=utf-8' counts as JSON.
    return type && type->split(';').constFirst().trimmed().toLower() == "application/json";
}

} // namespace tarnbeck::web
