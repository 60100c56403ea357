/*
 * Routes every exception that escapes event dispatch to the unexpectedError handler, when one is
 * set, instead of letting it leave the event loop.
 */
#include "lobbyboard/BoardApplication.h"

#include "engine/EngineError.h"
#include "widgets/ProgramGuard.h"

namespace tarnbeck {

bool BoardApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (unexpectedError) {
            unexpectedError(error);
        }
    } catch (...) {
        if (unexpectedError) {
            unexpectedError(std::runtime_error(UnexpectedErrorText));
        }
    }
    // A dispatch that threw counts as an event not handled.
    return false;
}

} // namespace tarnbeck
