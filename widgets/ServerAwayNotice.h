#pragma once

#include <QString>

class QLabel;
class QStatusBar;
class QWidget;

namespace tarnbeck {

// What a board shows while the office's database server cannot be reached: a banner over its
// grid and the reason in its status bar (shown only meanwhile, so the board keeps its size). The
// board keeps what it last read and carries on by itself once a refresh reaches the server again.
class ServerAwayNotice
{
public:
    // The banner is made as a child of `parent`, hidden; the board places it over its grid.
    ServerAwayNotice(QWidget* parent, QStatusBar* statusBar);

    QLabel* banner() const { return m_banner; }

    // The server could not be reached: `reason` is the error's own text.
    void serverAway(const QString& reason);
    // A refresh reached the server: the banner and the reason go.
    void serverBack();

    bool away() const { return m_away; }
    // The text that refuses a change while the server is away: the last reason.
    const QString& reason() const { return m_reason; }

    // The banner's sentence.
    static QString bannerText();

private:
    QLabel* m_banner;
    QStatusBar* m_statusBar;
    bool m_away = false;
    QString m_reason;
};

} // namespace tarnbeck
