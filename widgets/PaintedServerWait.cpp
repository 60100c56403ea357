/*
 * Registers itself as the ServerWait hook for its whole lifetime. On the main thread only, it
 * turns each wait into an hourglass plus repeated event processing that paints windows but holds
 * back input, sockets and timers. Calls from other threads change nothing, and the counter ties
 * each ends() to a begins() that actually put up a cursor.
 */
#include "widgets/PaintedServerWait.h"

#include <QApplication>
#include <QCursor>
#include <QThread>

namespace tarnbeck {

namespace {

bool onTheWindowsThread()
{
    // Without an application object there is no main thread to compare with, so every call counts
    // as off-thread.
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

PaintedServerWait::PaintedServerWait()
{
    ServerWait::setHook(this);
}

PaintedServerWait::~PaintedServerWait()
{
    ServerWait::setHook(nullptr);
}

void PaintedServerWait::begins()
{
    if (onTheWindowsThread()) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++m_cursors;
    }
}

void PaintedServerWait::slice()
{
    if (onTheWindowsThread()) {
        // Only painting and window-system events run here, so no click or timer can re-enter the
        // engine mid-request.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
    }
}

void PaintedServerWait::ends()
{
    // An unmatched ends() does nothing, and the null check keeps restoreOverrideCursor from
    // running when the cursor stack was already emptied elsewhere.
    if (onTheWindowsThread() && m_cursors > 0) {
        --m_cursors;
        if (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
    }
}

} // namespace tarnbeck
