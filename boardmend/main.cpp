/*
 * Entry point of the repair / upgrade utility. It reads the command line, which may end the
 * program with its own result, then builds the application and a prompter titled with the window
 * caption. It runs the upgrade window with the current working directory as the office folder. The
 * window's end callback exits the event loop with 0, and that value becomes main's result.
 */
#include "boardmend/MendTexts.h"
#include "boardmend/TfrmUpgrade.h"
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
        QStringLiteral("boardmend"),
        QStringLiteral("Run in the office folder (the working folder) after a repair or update: carries the\n"
                       "roster and the event titles over from the set-aside tables (InOut1.dat,\n"
                       "Choices1.dat) into the new ones, then deletes the set-aside tables."),
        ProgramCommandLine::Kind::Windowed);
    if (const std::optional<int> ended = commandLine.read(argc, argv)) {
        return *ended;
    }
    ProgramApplication app(argc, argv);
    showAsSuiteProgram(QCoreApplication::applicationName());
    const std::unique_ptr<Prompter> boxes = makeProgramPrompter(mend::WindowCaption);
    Prompter& prompter = *boxes;
    app.showUnexpectedErrorsIn(prompter);
    return runShowingEscapedErrors(prompter, [&] {
        TfrmUpgrade window(prompter, QDir::currentPath(), [] { QCoreApplication::exit(0); });
        window.show();
        return QApplication::exec();
    });
}
