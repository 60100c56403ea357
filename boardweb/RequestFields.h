#pragma once

#include <QByteArray>
#include <optional>

class QHttpServerRequest;

namespace tarnbeck::web {

// The header of that name (matched without regard to case), as sent; nothing when absent.
std::optional<QByteArray> header(const QHttpServerRequest& request, const QByteArray& name);
// The value of one cookie the browser sent; nothing when absent.
std::optional<QByteArray> cookie(const QHttpServerRequest& request, const QByteArray& name);
// The secret of an "Authorization: Bearer …" header; nothing when there is none.
std::optional<QByteArray> bearerToken(const QHttpServerRequest& request);
// Whether the body is declared JSON.
bool isJson(const QHttpServerRequest& request);

} // namespace tarnbeck::web
