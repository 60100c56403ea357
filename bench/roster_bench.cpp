// Re-reading a roster of 1,000 people in name order, and a refresh when nothing changed.

#include "BenchOffice.h"
#include "shared/BoardTables.h"

#include <benchmark/benchmark.h>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

// Builds one office of 1,000 people and no history rows on the first call; the static is shared by
// all three benchmarks here, so building it is never part of their timings.
BenchOffice& rosterOf1000()
{
    static BenchOffice office(1000, 0);
    return office;
}

// Opens the handle once, before the loop, so each iteration times only reading every roster row in
// name order in a single call.
void ReadRosterInNameOrder(benchmark::State& state)
{
    Database database(rosterOf1000().folder());
    Table roster(database, board::InOutTable);
    roster.setIndexName(board::NamesIndex);
    roster.open();
    for (auto _ : state) {
        auto rows = roster.readAll();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(ReadRosterInNameOrder)->Unit(benchmark::kMillisecond);

// Counts the rows by stepping the cursor from first() until eof() on the same kind of open handle,
// for comparison with the single bulk read.
void WalkRosterInNameOrder(benchmark::State& state)
{
    Database database(rosterOf1000().folder());
    Table roster(database, board::InOutTable);
    roster.setIndexName(board::NamesIndex);
    roster.open();
    for (auto _ : state) {
        int rows = 0;
        for (roster.first(); !roster.eof(); roster.next()) {
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(WalkRosterInNameOrder)->Unit(benchmark::kMillisecond);

// Times refresh() on an open handle while nothing writes to the roster between calls;
// DoNotOptimize keeps its result from being dropped.
void RefreshWhenNothingChanged(benchmark::State& state)
{
    Database database(rosterOf1000().folder());
    Table roster(database, board::InOutTable);
    roster.setIndexName(board::NamesIndex);
    roster.open();
    for (auto _ : state) {
        benchmark::DoNotOptimize(roster.refresh());
    }
}
BENCHMARK(RefreshWhenNothingChanged)->Unit(benchmark::kMicrosecond);

} // namespace
