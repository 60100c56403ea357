/*
 * Shows a red banner, and the reason in the status bar, while the server is away; both are hidden
 * again when it returns. The away flag and the last reason stay readable, so the board can refuse
 * changes with that text.
 */
#include "widgets/ServerAwayNotice.h"

#include <QLabel>
#include <QStatusBar>

namespace tarnbeck {

// The banner is parented to `parent`, which owns and deletes it; the status bar is optional.
ServerAwayNotice::ServerAwayNotice(QWidget* parent, QStatusBar* statusBar)
    : m_banner(new QLabel(bannerText(), parent)), m_statusBar(statusBar)
{
    m_banner->setObjectName(QStringLiteral("serverAwayBanner"));
    m_banner->setWordWrap(true);
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setMargin(6);
    m_banner->setAutoFillBackground(true);
    m_banner->setStyleSheet(QStringLiteral("QLabel { background: #b00020; color: white; font-weight: bold; }"));
    m_banner->hide();
    // The status bar is hidden from the start and shown only while the server is away.
    if (m_statusBar != nullptr) {
        m_statusBar->hide();
    }
}

QString ServerAwayNotice::bannerText()
{
    return QStringLiteral("The database server cannot be reached. The board shows what it last read and takes "
                          "no changes; it carries on by itself when the server is back.");
}

void ServerAwayNotice::serverAway(const QString& reason)
{
    m_away = true;
    // A repeated serverAway overwrites the reason, so reason() always gives the latest one.
    m_reason = reason;
    m_banner->show();
    if (m_statusBar != nullptr) {
        m_statusBar->show();
        m_statusBar->showMessage(
            reason.simplified()); // one line: libpq ends its reasons with a hint on a line of its own
    }
}

void ServerAwayNotice::serverBack()
{
    // Calling this when the server was never away leaves the status bar untouched, so it does not
    // clear a message that something else put there.
    if (!m_away) {
        return;
    }
    m_away = false;
    m_reason.clear();
    m_banner->hide();
    if (m_statusBar != nullptr) {
        m_statusBar->clearMessage();
        m_statusBar->hide();
    }
}

} // namespace tarnbeck
