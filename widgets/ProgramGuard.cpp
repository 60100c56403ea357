/*
 * Runs a program's whole life in a catch-all: an escaping error restores the normal cursor, is
 * shown in one error box, and ends the run with status 1.
 */
#include "widgets/ProgramGuard.h"

#include "shared/Prompter.h"
#include "widgets/BusyCursor.h"

#include <QString>
#include <exception>

namespace tarnbeck {

int runShowingEscapedErrors(Prompter& prompter, const std::function<int()>& run)
{
    QString message;
    try {
        return run();
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QString::fromUtf8(UnexpectedErrorText);
    }
    // The cursor is restored before the box, so the box is not shown under an hourglass.
    BusyCursor::restoreNormal();
    prompter.error(message);
    return 1;
}

} // namespace tarnbeck
