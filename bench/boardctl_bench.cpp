// boardctl as a whole process on an office of 1,000 people: listing the board, and a status change
// against the program's own start-up (`--version`) plus the two durable commits a change makes.

#include "BenchOffice.h"

#include <QProcess>
#include <benchmark/benchmark.h>

using namespace tarnbeck::bench;

namespace {

BenchOffice& office()
{
    static BenchOffice office(1000, 10000);
    return office;
}

void runBoardctl(benchmark::State& state, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(TARNBECK_BOARDCTL), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        state.SkipWithError("boardctl failed");
    }
    benchmark::DoNotOptimize(process.readAllStandardOutput());
}

void ListOfAThousandPeople(benchmark::State& state)
{
    office();
    for (auto _ : state) {
        runBoardctl(state, {QStringLiteral("--folder"), office().folder(), QStringLiteral("list")});
    }
}
BENCHMARK(ListOfAThousandPeople)->Unit(benchmark::kMillisecond);

void SetAStatus(benchmark::State& state)
{
    office();
    int i = 0;
    for (auto _ : state) {
        runBoardctl(state, {QStringLiteral("set"), QStringLiteral("--folder"), office().folder(), personName(42),
                            ++i % 2 ? QStringLiteral("Lunch") : QStringLiteral("In Meeting")});
    }
}
BENCHMARK(SetAStatus)->Unit(benchmark::kMillisecond);

// The yardstick of SetAStatus: the program started and ended, plus two bare durable commits.
void VersionOnly(benchmark::State& state)
{
    for (auto _ : state) {
        runBoardctl(state, {QStringLiteral("--version")});
    }
}
BENCHMARK(VersionOnly)->Unit(benchmark::kMillisecond);

void BareDurableCommit(benchmark::State& state)
{
    measureBareDurableCommit(state, office().folder());
}
BENCHMARK(BareDurableCommit)->Unit(benchmark::kMillisecond);

} // namespace
