/*
 * Starts the receptionist's board program: reads the command line, optionally moves into the
 * office folder given as FOLDER, creates the application and its message-box prompter, then runs
 * the board inside runShowingEscapedErrors. runBoard performs the start-up checks through
 * LobbyBoard::start and routes unexpected errors to the board while the event loop runs. It also
 * sends session-end requests and termination signals to the summary window before showing it.
 */
#include "lobbyboard/LobbyBoard.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/TfrmSummary.h"
#include "shared/Clock.h"
#include "shared/ProgramCommandLine.h"
#include "widgets/ApplicationIdentity.h"
#include "widgets/BoardColors.h"
#include "widgets/ProgramApplication.h"
#include "widgets/ProgramGuard.h"
#include "widgets/ProgramPrompter.h"
#include "widgets/TerminationSignals.h"
#include "widgets/WindowFinder.h"

#include <QDir>

using namespace tarnbeck;

namespace {

// The board from its start-up tests to the end of its event loop; the program's exit status.
int runBoard(ProgramApplication& app, Prompter& prompter)
{
    LocalWindowFinder finder;
    SystemClock clock;
    LobbyBoard board =
        LobbyBoard::start({prompter, finder, clock, QDir::currentPath(), BoardColors::defaultSettingsPath()});
    // A board that did not start ends the program: status 1 when failed is set, otherwise 0.
    if (!board) {
        return board.failed ? 1 : 0;
    }
    // The handler captures board and prompter by reference and is cleared after exec returns, so
    // it never outlives them; when AppException returns true, the event loop ends with status 1.
    app.unexpectedError = [&board, &prompter](const std::exception& error) {
        if (board.AppException(prompter, error)) {
            QCoreApplication::exit(1);
        }
    };
    TfrmSummary& window = *board.window;
    // The session manager's request to save data and a termination signal both go through
    // WMQueryEndSession.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window] { window.WMQueryEndSession(); });
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window,
                     [&window] { window.WMQueryEndSession(); });
    window.show();
    const int status = QApplication::exec();
    app.unexpectedError = nullptr;
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    ProgramCommandLine commandLine(
        QStringLiteral("lobbyboard"),
        QStringLiteral("The receptionist's in/out board of the office whose tables are in FOLDER (by default\n"
                       "the working folder): the whole staff in one coloured grid, their status, return time\n"
                       "and date, the roster, the event titles and the history log."),
        ProgramCommandLine::Kind::Windowed);
    commandLine.parser().addPositionalArgument(QStringLiteral("FOLDER"),
                                               QStringLiteral("The office folder (default: the working folder)."),
                                               QStringLiteral("[FOLDER]"));
    if (const std::optional<int> ended = commandLine.read(argc, argv, 1)) {
        return *ended;
    }
    // The folder is entered before the application exists, and runBoard passes QDir::currentPath()
    // as the office folder, so the working folder is used when FOLDER is omitted.
    if (const QStringList folder = commandLine.parser().positionalArguments(); !folder.isEmpty()) {
        if (const std::optional<int> ended = commandLine.enterFolder(folder.first())) {
            return *ended;
        }
    }
    ProgramApplication app(argc, argv);
    showAsSuiteProgram(QCoreApplication::applicationName());
    const std::unique_ptr<Prompter> boxes = makeProgramPrompter(lobby::ProgramTitle);
    return runShowingEscapedErrors(*boxes, [&] { return runBoard(app, *boxes); });
}
