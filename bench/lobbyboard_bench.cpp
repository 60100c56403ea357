// The receptionist's board on a roster of 1,000 people and a log of 100,000 rows: from start to
// the first painted board, and a refresh tick with nothing changed and with one row changed.

#include "BenchOffice.h"
#include "NoOtherWindows.h"
#include "lobbyboard/LobbyBoard.h"
#include "lobbyboard/TfrmSummary.h"
#include "shared/BoardTables.h"

#include <benchmark/benchmark.h>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

BenchOffice& bigOffice()
{
    static BenchOffice office(1000, 100000);
    return office;
}

struct Services
{
    SilentPrompter prompter;
    NoOtherWindows finder;
    SystemClock clock;
    LobbyServices get()
    {
        return {prompter, finder, clock, bigOffice().folder(),
                bigOffice().folder() + QStringLiteral("/ScreenOptions.ini")};
    }
};

void StartToFirstPaintedBoard(benchmark::State& state)
{
    bigOffice(); // made once, outside the timing
    Services services;
    for (auto _ : state) {
        LobbyBoard board = LobbyBoard::start(services.get());
        board.window->show();
        benchmark::DoNotOptimize(board.window->grab()); // paints the board
        state.PauseTiming();
        board = LobbyBoard();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToFirstPaintedBoard)->Unit(benchmark::kMillisecond);

void RefreshTick(benchmark::State& state)
{
    const bool change = state.range(0) != 0;
    Services services;
    LobbyBoard board = LobbyBoard::start(services.get());
    board.window->show();
    Database otherProgram(bigOffice().folder());
    Table other(otherProgram, board::InOutTable);
    other.open();
    int i = 0;
    for (auto _ : state) {
        if (change) {
            state.PauseTiming();
            other.edit();
            other.setValue(board::field::Job_Site, QStringLiteral("note %1").arg(++i));
            other.post();
            state.ResumeTiming();
        }
        board.window->Timer1Timer();
    }
}
BENCHMARK(RefreshTick)->Arg(0)->Arg(1)->ArgName("one_row_changed")->Unit(benchmark::kMicrosecond);

} // namespace
