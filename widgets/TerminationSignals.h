#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarnbeck {

// Turns SIGTERM and SIGHUP (the session or the system ending the program) into a Qt signal on the
// event loop, where the program can close its tables in order.
class TerminationSignals final : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tarnbeck
