/*
 * Runs the lobby board offscreen in its own process until its rows are painted, then reports this
 * on standard error.
 */
#include "BoardShown.h"

#include "BenchOffice.h"
#include "NoOtherWindows.h"
#include "lobbyboard/LobbyBoard.h"
#include "lobbyboard/TfrmSummary.h"

#include <QApplication>
#include <cstdio>

namespace tarnbeck::bench::BoardShown {

int run(int argc, char* argv[])
{
    // This must be set before the QApplication exists, so that no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    SilentPrompter prompter;
    NoOtherWindows finder;
    const SystemClock clock;
    const LobbyBoard board =
        LobbyBoard::start({prompter, finder, clock, folder, folder + QStringLiteral("/ScreenOptions.ini")});
    if (!board) {
        return 1;
    }
    board.window->show();
    // grab forces a paint, so Line is only written after the rows have been drawn.
    board.window->grab(); // paints the board's rows
    std::fprintf(stderr, "%s\n", Line);
    // The flush makes the line reach a parent that is reading stderr before the process ends.
    std::fflush(stderr);
    return 0;
}

} // namespace tarnbeck::bench::BoardShown
