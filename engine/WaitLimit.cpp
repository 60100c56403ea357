#include "engine/WaitLimit.h"

namespace tarnbeck {

namespace {

// The end of every wait of this program; forever while no limit lives. One thread uses the tables.
QDeadlineTimer& programLimit()
{
    static QDeadlineTimer limit(QDeadlineTimer::Forever);
    return limit;
}

} // namespace

WaitLimit::WaitLimit(int ms) : m_previous(programLimit())
{
    const QDeadlineTimer mine(ms);
    if (mine < m_previous) {
        programLimit() = mine;
    }
}

WaitLimit::~WaitLimit()
{
    programLimit() = m_previous;
}

QDeadlineTimer WaitLimit::forOneWait()
{
    const QDeadlineTimer one(OneWaitMs);
    return one < programLimit() ? one : programLimit();
}

} // namespace tarnbeck
