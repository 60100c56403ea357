#pragma once

#include <QProcess>
#include <QString>

namespace tarnbeck::bench {

// A throwaway PostgreSQL cluster behind a network link with a delay each way
// (scripts/delayed-link), for as long as this object lives. The script holds the namespace, the
// link and the cluster until its standard input closes, so they go also when this program is
// killed.
class DelayedLink
{
public:
    // Sets the link and its cluster up in `folder` (made, traversable by the server's account).
    DelayedLink(const QString& folder, int delayMilliseconds);
    // Closes the script's input and waits until it has taken everything down.
    ~DelayedLink();
    DelayedLink(const DelayedLink&) = delete;
    DelayedLink& operator=(const DelayedLink&) = delete;

    // Whether the server runs behind the link; otherwise why not: a reason to skip (no root, no
    // iproute2, no PostgreSQL) or a failure.
    bool isReady() const { return !m_address.isEmpty(); }
    bool wasSkipped() const { return m_skipped; }
    const QString& whyNot() const { return m_whyNot; }

    // The server's address and port on the far end of the link: passwords only.
    const QString& address() const { return m_address; }
    const QString& port() const { return m_port; }
    // The superuser's connection to `database` on the cluster's own socket, not over the link.
    QString socketConninfo(const QString& database) const;

private:
    QString m_folder;
    QProcess m_script;
    QString m_address;
    QString m_port;
    bool m_skipped = false;
    QString m_whyNot;
};

} // namespace tarnbeck::bench
