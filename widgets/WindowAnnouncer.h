#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace tarnbeck {

// Makes a window findable by class and caption (see LocalWindowFinder) for as long as this object
// lives, and brings the window to the front when another copy asks.
class WindowAnnouncer final : public QObject
{
    Q_OBJECT
public:
    WindowAnnouncer(QWidget* window, const QString& windowClass, const QString& caption);
    ~WindowAnnouncer() override;

private:
    void bringWindowToFront();

    QWidget* m_window;
    QLocalServer* m_server;
};

} // namespace tarnbeck
