/*
 * Counts failed sign-ins per client address within a sliding Window. secondsBlocked reports how
 * long an address must still wait once it has MostFailures of them, and failed records another.
 */
#include "boardweb/SignInThrottle.h"

namespace tarnbeck::web {

QString SignInThrottle::keyOf(const QHostAddress& address) const
{
    // Once MostAddresses keys are held, every address shares the one key '*'.
    if (m_failures.size() >= MostAddresses) {
        return QStringLiteral("*");
    }
    bool mapped = false;
    const QHostAddress v4(address.toIPv4Address(&mapped));
    // An IPv4-mapped IPv6 address counts under its IPv4 form.
    return mapped ? v4.toString() : address.toString();
}

void SignInThrottle::forgetOld(Clock::time_point now)
{
    for (auto entry = m_failures.begin(); entry != m_failures.end();) {
        entry->second.removeIf([now](Clock::time_point when) { return now - when > Window; });
        entry = entry->second.isEmpty() ? m_failures.erase(entry) : std::next(entry);
    }
}

int SignInThrottle::secondsBlocked(const QHostAddress& address)
{
    const Clock::time_point now = Clock::now();
    forgetOld(now);
    const auto found = m_failures.find(keyOf(address));
    if (found == m_failures.end() || found->second.size() < MostFailures) {
        return 0;
    }
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(found->second.constFirst() + Window - now);
    // The wait lasts until the oldest failure leaves the window, and is at least one second: 0.4 s
    // left truncates to 0 and becomes 1.
    return int(std::max<std::chrono::seconds::rep>(1, left.count()));
}

void SignInThrottle::failed(const QHostAddress& address)
{
    const Clock::time_point now = Clock::now();
    forgetOld(now);
    m_failures[keyOf(address)].append(now);
}

} // namespace tarnbeck::web
