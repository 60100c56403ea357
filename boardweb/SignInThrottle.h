#pragma once

#include <QHostAddress>
#include <QList>
#include <chrono>
#include <map>

namespace tarnbeck::web {

// Failed sign-ins per client address: after too many within the window, that address is refused
// every sign-in (the right secret too) until its oldest failure leaves the window. So a secret
// cannot be guessed by trying, whatever the number of guesses per second the server could answer.
class SignInThrottle
{
public:
    static constexpr int MostFailures = 10;
    static constexpr std::chrono::seconds Window{600};
    // Addresses kept at most; beyond, every address counts as one (a flood from many addresses
    // then locks sign-ins for everyone for a while rather than filling the memory).
    static constexpr std::size_t MostAddresses = 4096;

    // Seconds until the address may try again; 0 when it may now.
    int secondsBlocked(const QHostAddress& address);
    void failed(const QHostAddress& address);

private:
    using Clock = std::chrono::steady_clock;
    QString keyOf(const QHostAddress& address) const;
    void forgetOld(Clock::time_point now);

    std::map<QString, QList<Clock::time_point>> m_failures;
};

} // namespace tarnbeck::web
