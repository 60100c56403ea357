#pragma once

#include <QDeadlineTimer>

namespace tarnbeck {

// How long the engine waits for a table that another program holds before it reports the table
// busy: each wait at most OneWaitMs, and, while a WaitLimit lives, none past its end. A command
// that must end within a time makes one for all it does, however many tables it waits for.
class WaitLimit
{
public:
    static constexpr int OneWaitMs = 15000;

    // No wait of this program's ends later than `ms` from now (an outer, earlier limit still holds).
    explicit WaitLimit(int ms);
    ~WaitLimit();
    WaitLimit(const WaitLimit&) = delete;
    WaitLimit& operator=(const WaitLimit&) = delete;

    // The end of a wait that begins now.
    static QDeadlineTimer forOneWait();

private:
    QDeadlineTimer m_previous;
};

} // namespace tarnbeck
