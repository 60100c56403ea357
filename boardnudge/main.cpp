#include "boardnudge/NudgeTexts.h"
#include "boardnudge/TfrmBoardnudge.h"
#include "shared/Clock.h"
#include "shared/LoginNames.h"
#include "widgets/ProgramGuard.h"
#include "widgets/ProgramPrompter.h"

#include <QApplication>
#include <QDir>

using namespace tarnbeck;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("boardnudge"));
    const std::unique_ptr<Prompter> boxes = makeProgramPrompter(nudge::ProgramTitle);
    Prompter& prompter = *boxes;
    SystemClock clock;
    return runShowingEscapedErrors(prompter, [&] {
        return runReminder({prompter, clock, &LoginNames::loggedOnUserName, QDir::currentPath()});
    });
}
