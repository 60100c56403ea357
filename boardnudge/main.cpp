#include "boardnudge/NudgeTexts.h"
#include "boardnudge/TfrmBoardnudge.h"
#include "shared/Clock.h"
#include "shared/LoginNames.h"
#include "widgets/QtPrompter.h"
#include "widgets/StreamPrompter.h"

#include <QApplication>
#include <QDir>

using namespace tarnbeck;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("boardnudge"));
    // Unattended runs (the tests) have every box written to standard output and answered at once.
    QtPrompter boxes(nullptr, nudge::ProgramTitle);
    StreamPrompter stream;
    Prompter& prompter = qEnvironmentVariableIsSet("TARNBECK_UNATTENDED") ? static_cast<Prompter&>(stream) : boxes;
    SystemClock clock;
    runReminder({prompter, clock, &LoginNames::loggedOnUserName, QDir::currentPath()});
    return 0;
}
