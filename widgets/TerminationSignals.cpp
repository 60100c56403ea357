/*
 * Carries SIGTERM, SIGHUP and, when asked, SIGINT from the signal handler to the event loop. The
 * handler writes one byte into a socket pair, and a socket notifier on the pair's other end reads
 * it there and emits terminationRequested. The pair is made once per process and shared by every
 * instance.
 */
#include "widgets/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tarnbeck {

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only write, which a signal handler may call, is done here; its result cannot be reported and
    // is ignored.
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(Interrupt interrupt, QObject* parent) : QObject(parent), m_interrupt(interrupt)
{
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        // A failed socketpair leaves no notifier and installs no handlers, so the signals keep
        // their default action.
        return;
    }
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
        emit terminationRequested();
    });
    struct sigaction action
    {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    if (m_interrupt == Interrupt::EndsProgram) {
        ::sigaction(SIGINT, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    if (m_interrupt == Interrupt::EndsProgram) {
        ::signal(SIGINT, SIG_DFL);
    }
}

} // namespace tarnbeck
