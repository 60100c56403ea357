/*
 * Starts the reminder. The command line is read before any Qt application exists, and it may end
 * the run on its own. Otherwise the boxes are set up, and the reminder runs on the system clock,
 * the logged-on user's name and the current folder as the office folder.
 */
#include "boardnudge/NudgeTexts.h"
#include "boardnudge/TfrmBoardnudge.h"
#include "shared/Clock.h"
#include "shared/LoginNames.h"
#include "shared/ProgramCommandLine.h"
#include "widgets/ApplicationIdentity.h"
#include "widgets/ProgramApplication.h"
#include "widgets/ProgramGuard.h"
#include "widgets/ProgramPrompter.h"

#include <QDir>

using namespace tarnbeck;

int main(int argc, char* argv[])
{
    ProgramCommandLine commandLine(
        QStringLiteral("boardnudge"),
        QStringLiteral("Run at log-on in the office folder (the working folder): when the roster shows you\n"
                       "as away, it offers to check you back in."),
        ProgramCommandLine::Kind::Windowed);
    // A set value means the command line already finished the run, and its value is the exit
    // status.
    if (const std::optional<int> ended = commandLine.read(argc, argv)) {
        return *ended;
    }
    ProgramApplication app(argc, argv);
    showAsSuiteProgram(QCoreApplication::applicationName());
    const std::unique_ptr<Prompter> boxes = makeProgramPrompter(nudge::ProgramTitle);
    Prompter& prompter = *boxes;
    app.showUnexpectedErrorsIn(prompter);
    SystemClock clock;
    // Errors escaping the reminder are shown in the same prompter.
    return runShowingEscapedErrors(prompter, [&] {
        return runReminder({prompter, clock, &LoginNames::loggedOnUserName, QDir::currentPath()});
    });
}
