// The memory a table handle takes when open on a history log of 1,000,000 rows, against an empty
// log, after moving to its first and last rows and counting them.

#include "BenchOffice.h"
#include "shared/BoardTables.h"

#include <benchmark/benchmark.h>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

void HandleOnLog(benchmark::State& state)
{
    static std::map<int, std::unique_ptr<BenchOffice>> offices;
    auto& office = offices[int(state.range(0))];
    if (!office) {
        office = std::make_unique<BenchOffice>(100, int(state.range(0)));
    }
    long grown = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        Database database(office->folder());
        Table log(database, board::EventLogTable);
        log.setIndexName(board::LogonIndex);
        log.open();
        log.last();
        benchmark::DoNotOptimize(log.recordCount());
        log.first();
        grown = residentBytes() - before;
    }
    state.counters["resident_growth_MB"] = double(grown) / (1024.0 * 1024.0);
}
BENCHMARK(HandleOnLog)->Arg(0)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
