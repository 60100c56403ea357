#include "lobbyboard/BoardApplication.h"
#include "lobbyboard/LobbyBoard.h"
#include "lobbyboard/LobbyTexts.h"
#include "lobbyboard/TfrmSummary.h"
#include "shared/Clock.h"
#include "widgets/BoardColors.h"
#include "widgets/ProgramPrompter.h"
#include "widgets/TerminationSignals.h"
#include "widgets/WindowFinder.h"

#include <QDir>

using namespace tarnbeck;

int main(int argc, char* argv[])
{
    BoardApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lobbyboard"));
    const std::unique_ptr<Prompter> boxes = makeProgramPrompter(lobby::ProgramTitle);
    Prompter& prompter = *boxes;
    LocalWindowFinder finder;
    SystemClock clock;
    LobbyBoard board =
        LobbyBoard::start({prompter, finder, clock, QDir::currentPath(), BoardColors::defaultSettingsPath()});
    if (!board) {
        return 0;
    }
    app.unexpectedError = [&board, &prompter](const std::exception& error) {
        board.AppException(prompter, error);
        QCoreApplication::exit(1);
    };
    TfrmSummary& window = *board.window;
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window] { window.WMQueryEndSession(); });
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window,
                     [&window] { window.WMQueryEndSession(); });
    window.show();
    return app.exec();
}
