// The individual user's read-only board on a roster of 1,000 people with 1,000,000 history rows:
// from creation to the first painted board, and a refresh tick with nothing changed.

#include "BenchOffice.h"
#include "myboard/ReadOnlyBoard.h"
#include "myboard/SummaryWindow.h"

#include <benchmark/benchmark.h>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

BenchOffice& bigOffice()
{
    static BenchOffice office(1000, 1000000);
    return office;
}

void OpenToFirstPaintedBoard(benchmark::State& state)
{
    bigOffice(); // made once, outside the timing
    SilentPrompter prompter;
    for (auto _ : state) {
        auto board = my::ReadOnlyBoard::open(bigOffice().folder(), prompter, {});
        benchmark::DoNotOptimize(board->window().grab()); // paints the board
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenToFirstPaintedBoard)->Unit(benchmark::kMillisecond);

void RefreshWithNothingChanged(benchmark::State& state)
{
    SilentPrompter prompter;
    auto board = my::ReadOnlyBoard::open(bigOffice().folder(), prompter, {});
    for (auto _ : state) {
        board->window().Timer1Timer();
    }
}
BENCHMARK(RefreshWithNothingChanged)->Unit(benchmark::kMicrosecond);

} // namespace
