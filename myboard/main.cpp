/*
 * Starts the status program. It reads the command line, with an optional --folder to enter and an
 * optional LOGIN, then builds the application and its message boxes and runs runMyBoard inside
 * runShowingEscapedErrors. runMyBoard starts the board with a window finder, a clock, the fitted
 * log-on name, the login argument and the working folder. It then makes the status window and runs
 * the event loop until the window closes. A desktop session's end or a termination signal closes
 * the session's tables and then the window.
 */
#include "myboard/MyBoard.h"
#include "myboard/MyTexts.h"
#include "myboard/StatusSession.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/Clock.h"
#include "shared/LoginNames.h"
#include "shared/ProgramCommandLine.h"
#include "widgets/ApplicationIdentity.h"
#include "widgets/ProgramApplication.h"
#include "widgets/ProgramGuard.h"
#include "widgets/ProgramPrompter.h"
#include "widgets/TerminationSignals.h"
#include "widgets/WindowFinder.h"

#include <QDir>
#include <limits>

using namespace tarnbeck;
using namespace tarnbeck::my;

namespace {

// The program from its start-up checks to the end of its event loop; the program's exit status.
int runMyBoard(Prompter& prompter, const std::optional<QString>& loginArgument)
{
    LocalWindowFinder finder;
    SystemClock clock;
    MyBoard board = MyBoard::start({prompter, finder, clock,
                                    [] { return LoginNames::fittingUserName(LoginNames::loggedOnUserName()); },
                                    loginArgument, QDir::currentPath()});
    if (!board) {
        // A board that did not start exits with 1 only when its failed flag is set, and with 0
        // otherwise.
        return board.failed ? 1 : 0;
    }
    std::unique_ptr<TfrmMainMenu> made = makeStatusWindow(board, prompter, clock);
    if (!made) {
        return 1;
    }
    TfrmMainMenu& window = *made;
    StatusSession& session = *board.session;
    // The desktop session ends: the tables are closed once and the window closes, ending the program.
    const auto sessionEnds = [&window, &session] {
        // The session is marked as ending before its tables are closed, and the window is closed
        // only after that.
        session.setWindowsEnding();
        session.closeForSessionEnd();
        window.close();
    };
    // Both a commit-data request and a termination signal run the same lambda, with the window as
    // the context object, so each connection goes away with the window.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window, sessionEnds);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, sessionEnds);
    window.show();
    // The event loop's return value becomes the program's exit status.
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    ProgramCommandLine commandLine(
        QStringLiteral("myboard"),
        QStringLiteral("Your own in/out status window, and a read-only board of everybody, for the office\n"
                       "whose tables are in the working folder (or in --folder). It finds you in the roster by\n"
                       "your log-on name, or by LOGIN when you log on under another name."),
        ProgramCommandLine::Kind::Windowed);
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("The office folder (default: the working folder)."),
                                          QStringLiteral("FOLDER"));
    commandLine.parser().addOption(folderOption);
    commandLine.parser().addPositionalArgument(
        QStringLiteral("LOGIN"),
        QStringLiteral("The name to find you by in the roster (after --, it may begin with a dash); further "
                       "arguments are ignored."),
        QStringLiteral("[LOGIN]"));
    // A value from read is an exit status to end with at once; no value means the program goes on.
    if (const std::optional<int> ended = commandLine.read(argc, argv, std::numeric_limits<int>::max())) {
        return *ended;
    }
    if (commandLine.parser().isSet(folderOption)) {
        if (const std::optional<int> ended = commandLine.enterFolder(commandLine.parser().value(folderOption))) {
            return *ended;
        }
    }
    const QStringList arguments = commandLine.parser().positionalArguments();
    // Only the first positional argument is kept as the login; any further arguments are dropped
    // here.
    const std::optional<QString> loginArgument =
        arguments.isEmpty() ? std::nullopt : std::optional<QString>(arguments.first());
    ProgramApplication app(argc, argv);
    showAsSuiteProgram(QCoreApplication::applicationName());
    const std::unique_ptr<Prompter> boxes = makeProgramPrompter(ProgramTitle);
    app.showUnexpectedErrorsIn(*boxes);
    return runShowingEscapedErrors(*boxes, [&] { return runMyBoard(*boxes, loginArgument); });
}
