/*
 * Waits for a socket with poll in slices of at most 50 ms, checking the deadline between slices.
 * Once a wait passes 250 ms, it calls the program's hook between slices. The hook is taken at
 * construction, begins is called at most once, and the destructor calls ends only if begins was
 * called.
 */
#include "engine/server/ServerWait.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace tarnbeck {

namespace {

constexpr qint64 SliceMilliseconds = 50;
// An answer within this time is only waited for: most are, and nothing of the program runs meanwhile.
constexpr qint64 HookAfterMilliseconds = 250;

ServerWait::Hook*& installedHook()
{
    // Set by setHook and read when each ServerWait is made, so a hook set later does not reach a
    // wait already under way.
    static ServerWait::Hook* hook = nullptr;
    return hook;
}

} // namespace

void ServerWait::setHook(Hook* hook)
{
    installedHook() = hook;
}

ServerWait::ServerWait(QDeadlineTimer deadline) : m_deadline(deadline), m_hook(installedHook())
{
    m_waited.start();
}

ServerWait::~ServerWait()
{
    if (m_begun) {
        m_hook->ends();
    }
}

bool ServerWait::forSocket(int socket, bool writing)
{
    pollfd watched{socket, short(writing ? POLLOUT : POLLIN), 0};
    for (;;) {
        const qint64 left = m_deadline.remainingTime(); // -1: no deadline
        // With 120 ms left the slice is 50; with 30 left it is 30; with no deadline it is always
        // 50.
        const int slice = int(left < 0 ? SliceMilliseconds : std::min(left, SliceMilliseconds));
        const int ready = ::poll(&watched, 1, slice);
        // A poll error other than EINTR counts as ready, so the caller's read reports it; EINTR
        // just goes round again.
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            return true;
        }
        if (m_deadline.hasExpired()) {
            return false;
        }
        if (m_hook != nullptr && m_waited.elapsed() >= HookAfterMilliseconds) {
            if (!m_begun) {
                m_begun = true;
                m_hook->begins();
            }
            m_hook->slice();
        }
    }
}

} // namespace tarnbeck
