#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QTimer;
class QWidget;

namespace tarnbeck {

// Makes a window findable by class and caption (see LocalWindowFinder) for as long as this object
// lives, whatever callers do meanwhile, and brings the window to the front when another copy asks.
class WindowAnnouncer final : public QObject
{
    Q_OBJECT
public:
    WindowAnnouncer(QWidget* window, const QString& windowClass, const QString& caption);
    ~WindowAnnouncer() override;

private:
    // Listens on the socket, taking the place of a socket file left by a copy that was killed.
    void listen();
    void takeCallers();
    void bringWindowToFront();

    QWidget* m_window;
    QLocalServer* m_server;
    QString m_path;
    int m_lock = -1; // held locked while this object lives
    QTimer* m_relisten;
};

} // namespace tarnbeck
