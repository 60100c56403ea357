#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>

namespace tarnbeck {

// One wait of this program for the database server: on the connection's socket, in short slices up
// to a deadline. Between slices a program with windows keeps them painted through its hook, which
// lets nothing else of the program run (no typing, clicks or timers) and so never re-enters the
// engine; a program without a hook just waits. The hook is told when a wait has lasted a quarter of a
// second and when that wait ends, so a quick answer changes nothing on the screen and runs nothing.
class ServerWait
{
public:
    class Hook
    {
    public:
        virtual ~Hook() = default;
        virtual void begins() = 0; // the wait lasts: show that the program is busy
        virtual void slice() = 0;  // between two slices of the wait
        virtual void ends() = 0;   // the wait that began is over
    };
    // The hook of this program (none: nullptr); the program keeps it alive while it is set.
    static void setHook(Hook* hook);

    explicit ServerWait(QDeadlineTimer deadline);
    ~ServerWait();
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

    // Until `socket` is ready to be read (or written, with `writing`); false when the deadline
    // passed first. A socket closed under the wait counts as ready: reading it tells why.
    bool forSocket(int socket, bool writing);
    bool expired() const { return m_deadline.hasExpired(); }

private:
    QDeadlineTimer m_deadline;
    QElapsedTimer m_waited;
    Hook* m_hook = nullptr;
    bool m_begun = false;
};

} // namespace tarnbeck
