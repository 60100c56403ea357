/*
 * Parses an "ADDRESS:PORT" text, IPv6 in brackets, into a host address and port, giving nothing
 * for any other text.
 */
#include "boardweb/WebOptions.h"

namespace tarnbeck::web {

std::optional<ListenAddress> listenAddressFrom(const QString& text)
{
    // The last colon separates the port, so "[::1]:8080" splits just before 8080. A text with no
    // colon, or one that starts with it, is refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return std::nullopt;
    }
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    } else if (host.contains(QLatin1Char(':'))) {
        return std::nullopt; // an IPv6 address goes in brackets
    }
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    // "localhost" is the only name accepted, read as IPv4 loopback; any other name gives a null
    // address and is refused. An empty or non-numeric port fails `ok`.
    const QHostAddress address(host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : host);
    if (!ok || port > 65535 || address.isNull()) {
        return std::nullopt;
    }
    return ListenAddress{address, quint16(port)};
}

} // namespace tarnbeck::web
