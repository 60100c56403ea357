#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarnbeck {

// Turns SIGTERM and SIGHUP (the session or the system ending the program) into a Qt signal on the
// event loop, where the program can close its tables in order. A program run in a terminal (a
// server) takes SIGINT, Ctrl+C, the same way.
class TerminationSignals final : public QObject
{
    Q_OBJECT
public:
    enum class Interrupt
    {
        Default,     // Ctrl+C does what it does
        EndsProgram, // Ctrl+C ends the program in order, as SIGTERM does
    };
    explicit TerminationSignals(Interrupt interrupt = Interrupt::Default, QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
    Interrupt m_interrupt;
};

} // namespace tarnbeck
