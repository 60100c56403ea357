/*
 * Builds the server's TLS configuration from a PEM certificate chain and a PEM private key. It
 * gives nothing, with the reason written to `problem`, when either file cannot be used.
 */
#include "boardweb/TlsFiles.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace tarnbeck::web {

std::optional<QSslConfiguration> tlsConfiguration(const QString& certFile, const QString& keyFile, QString* problem)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certFile, QSsl::Pem);
    if (chain.isEmpty()) {
        *problem = QStringLiteral("no PEM certificate could be read from %1").arg(certFile);
        return std::nullopt;
    }
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("the key %1 cannot be read: %2").arg(keyFile, file.errorString());
        return std::nullopt;
    }
    const QByteArray pem = file.readAll();
    // The key's algorithm is not known from the file, so RSA is tried first and EC second. A key
    // of any other kind, or an encrypted one (no passphrase is given), leaves the key null.
    QSslKey key(pem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull()) {
        key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
    }
    if (key.isNull()) {
        *problem = QStringLiteral("no PEM private key (RSA or EC, unencrypted) could be read from %1").arg(keyFile);
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // The server's certificate and key are set on Qt's default configuration, and the protocol is
    // set to QSsl::SecureProtocols.
    configuration.setProtocol(QSsl::SecureProtocols);
    return configuration;
}

} // namespace tarnbeck::web
