#pragma once

#include <QHostAddress>
#include <QString>
#include <optional>

namespace tarnbeck::web {

// Where the server listens: ADDRESS:PORT, with an IPv6 address in brackets ([::1]:8080).
struct ListenAddress
{
    QHostAddress address;
    quint16 port = 0;
};

// Nothing for a text that is no such address.
std::optional<ListenAddress> listenAddressFrom(const QString& text);

} // namespace tarnbeck::web
