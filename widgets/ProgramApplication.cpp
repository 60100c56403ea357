/*
 * Catches at event dispatch any exception a handler lets escape, so no error ends the program from
 * inside Qt's event loop. Each caught error is passed to the unexpectedError callback, which
 * showUnexpectedErrorsIn can set to an error box.
 */
#include "widgets/ProgramApplication.h"

#include "shared/Prompter.h"
#include "widgets/BusyCursor.h"
#include "widgets/ProgramGuard.h"

#include <stdexcept>

namespace tarnbeck {

void ProgramApplication::showUnexpectedErrorsIn(Prompter& prompter)
{
    // The lambda holds a reference to prompter, so the prompter must outlive every later event
    // dispatch.
    unexpectedError = [&prompter](const std::exception& error) {
        BusyCursor::restoreNormal();
        const QString text = QString::fromUtf8(error.what());
        // An exception with an empty what() still gets a readable message.
        prompter.error(text.isEmpty() ? QString::fromUtf8(UnexpectedErrorText) : text);
    };
}

ProgramApplication* ProgramApplication::instance()
{
    return qobject_cast<ProgramApplication*>(QCoreApplication::instance());
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (unexpectedError) {
            unexpectedError(error);
        }
    } catch (...) {
        if (unexpectedError) {
            // A non-standard exception is wrapped so the handler always receives a std::exception.
            unexpectedError(std::runtime_error(UnexpectedErrorText));
        }
    }
    // Reached only after a caught error, so the event counts as not handled.
    return false;
}

} // namespace tarnbeck
