#pragma once

#include <QSslConfiguration>
#include <QString>
#include <optional>

namespace tarnbeck::web {

// The server's TLS from a PEM certificate (with its chain) and a PEM private key (RSA or EC);
// nothing, with the reason in `problem`, when either cannot be read.
std::optional<QSslConfiguration> tlsConfiguration(const QString& certFile, const QString& keyFile, QString* problem);

} // namespace tarnbeck::web
