// A status change away from In and back, against a bare durable single-row SQLite commit in the
// same folder, and the same change with a small and a very large history log.

#include "BenchOffice.h"
#include "shared/BoardTables.h"

#include <benchmark/benchmark.h>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

BenchOffice& officeWithLog(int logRows)
{
    static std::map<int, std::unique_ptr<BenchOffice>> offices;
    auto& office = offices[logRows];
    if (!office) {
        office = std::make_unique<BenchOffice>(100, logRows);
    }
    return *office;
}

void BareDurableCommit(benchmark::State& state)
{
    measureBareDurableCommit(state, officeWithLog(1000).folder());
}
BENCHMARK(BareDurableCommit)->Unit(benchmark::kMicrosecond);

void StatusChangeAwayAndBack(benchmark::State& state)
{
    BoardHandles board(officeWithLog(int(state.range(0))).folder());
    board.roster.locate(board::field::EmpName, personName(42));
    for (auto _ : state) {
        board.changes->CollectTheInfo(QStringLiteral("Lunch"));
        board.changes->Check_IN();
    }
    state.counters["durable_commits"] = 4;
}
BENCHMARK(StatusChangeAwayAndBack)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void StatusChangeAwayOnly(benchmark::State& state)
{
    measureStatusChangeAwayOnly(state, officeWithLog(int(state.range(0))).folder(), 43);
}
BENCHMARK(StatusChangeAwayOnly)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
