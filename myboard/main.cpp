#include "myboard/MyBoard.h"
#include "myboard/MyTexts.h"
#include "myboard/StatusSession.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/Clock.h"
#include "shared/LoginNames.h"
#include "widgets/ProgramGuard.h"
#include "widgets/ProgramPrompter.h"
#include "widgets/TerminationSignals.h"
#include "widgets/WindowFinder.h"

#include <QApplication>
#include <QDir>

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
        return 0;
    }
    TfrmMainMenu window(*board.dm, *board.session, prompter, clock);
    StatusSession& session = *board.session;
    // The desktop session ends: the tables are closed once and the window closes, ending the program.
    const auto sessionEnds = [&window, &session] {
        session.setWindowsEnding();
        session.closeForSessionEnd();
        window.close();
    };
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window, sessionEnds);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, sessionEnds);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("myboard"));
    const std::optional<QString> loginArgument =
        argc > 1 ? std::optional<QString>(QString::fromLocal8Bit(argv[1])) : std::nullopt;
    const std::unique_ptr<Prompter> boxes = makeProgramPrompter(ProgramTitle);
    return runShowingEscapedErrors(*boxes, [&] { return runMyBoard(*boxes, loginArgument); });
}
