// A server office over a real network delay, as a second site or a VPN sees its server: the
// PostgreSQL server runs in a network namespace of its own behind a veth pair with
// `tc qdisc ... netem delay 10ms` on both ends (scripts/delayed-link; on a kernel without netem, a
// wire between two TUN devices holds each packet as long), listening on the namespace's address
// and taking scram-sha-256 passwords. The office is made there with `boardsetup --server
// --sample`; this program and what it starts sign in as a receptionist with a generated password.
//
// Side by side in one run: one round trip (`SELECT 1`), a bare committed single-row write, the
// receptionist's board's status change and its refresh with nothing changed (in this program, on
// its open connection), `boardctl list` and `boardctl set` as whole processes, and the board's
// start-up (a process of its own until its rows are painted, offscreen). Each reports its time,
// that time as a multiple of one round trip (x_round_trip), and its round trips: in this program
// PgConnection::roundTrips(), for a process the lines it logs under tarnbeck.server.roundtrip (each
// connection made and each exchange).
//
// Needs root and iproute2 (skipped with a message otherwise); the namespace, the link and the
// cluster go when the program ends, also when it is interrupted or killed.
//   build/bench/delayed_link_bench [--benchmark_filter=REGEX]

#include "BenchOffice.h"
#include "BoardShown.h"
#include "CountedProcess.h"
#include "DelayedLink.h"
#include "LinkOffice.h"
#include "engine/server/PgConnection.h"
#include "engine/server/ServerOffice.h"
#include "shared/BoardTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

constexpr int DelayEachWayMilliseconds = 10;
// Each row runs at least this long: a few of the slowest, many of the quick ones.
constexpr double MinSeconds = 2.0;
// People of the sample office: one for boardctl, one for the board in this program.
const QString boardctlPerson = QStringLiteral("Dunmore, Patrick");
const QString boardPerson = QStringLiteral("Halloran, Mei");

// One round trip on `connection`, the yardstick of every other row: the median of a few.
double oneRoundTripSeconds(PgConnection& connection)
{
    static const double seconds = [&] {
        std::vector<double> samples;
        for (int i = 0; i < 21; ++i) {
            QElapsedTimer timer;
            timer.start();
            connection.run("SELECT 1", {}, QStringLiteral("one round trip"));
            samples.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
        std::sort(samples.begin(), samples.end());
        return samples[samples.size() / 2];
    }();
    return seconds;
}

// The time of one step, which the step may stop before it has finished.
class Stopwatch
{
public:
    Stopwatch() { m_timer.start(); }
    void stop()
    {
        if (!m_stopped) {
            m_stopped = m_timer.nsecsElapsed();
        }
    }
    double seconds()
    {
        stop();
        return double(*m_stopped) / 1e9;
    }

private:
    QElapsedTimer m_timer;
    std::optional<qint64> m_stopped;
};

using Step = std::function<quint64(Stopwatch&)>; // answers the round trips it made

// Times each `step` and reports beside the time the round trips of one and its time as a multiple
// of one round trip.
void measure(benchmark::State& state, PgConnection& yardstick, const Step& step)
{
    const double roundTrip = oneRoundTripSeconds(yardstick);
    double seconds = 0;
    quint64 roundTrips = 0;
    for (auto _ : state) {
        Stopwatch stopwatch;
        roundTrips += step(stopwatch);
        const double took = stopwatch.seconds();
        state.SetIterationTime(took);
        seconds += took;
    }
    const auto iterations = double(state.iterations());
    state.counters["round_trips"] = double(roundTrips) / iterations;
    state.counters["x_round_trip"] = seconds / iterations / roundTrip;
}

// A step in this program: the round trips it made on `connection`.
Step countedOn(PgConnection& connection, const std::function<void()>& action)
{
    return [&connection, action](Stopwatch&) {
        const quint64 before = connection.roundTrips();
        action();
        return connection.roundTrips() - before;
    };
}

void registerBenchmarks(const LinkOffice& office)
{
    // The office's connection of this program, kept for its life: the board's handles share it.
    PgConnection& server = ServerOffice::of(office.folder())->connection();
    const auto add = [](const char* name, std::function<void(benchmark::State&)> run) {
        benchmark::RegisterBenchmark(name, std::move(run))
            ->UseManualTime()
            ->MinTime(MinSeconds)
            ->Unit(benchmark::kMillisecond);
    };
    // Whose turn it is, kept across the benchmark's runs, so that every status change changes.
    const auto turn = std::make_shared<int>(0);
    add("RoundTrip", [&server](benchmark::State& state) {
        measure(state, server,
                countedOn(server, [&] { server.run("SELECT 1", {}, QStringLiteral("one round trip")); }));
    });
    add("BareCommittedWrite", [&server, &office](benchmark::State& state) {
        PgConnection bare(office.bareConninfo());
        bare.runScript("SET client_min_messages = warning; CREATE TABLE IF NOT EXISTS t (v bigint); TRUNCATE t; "
                       "INSERT INTO t VALUES (0)",
                       QStringLiteral("the bare table"));
        measure(state, server,
                countedOn(bare, [&] { bare.run("UPDATE t SET v = v + 1", {}, QStringLiteral("the bare table")); }));
    });
    add("BoardStatusChange", [&server, &office, turn](benchmark::State& state) {
        BoardHandles board(office.folder());
        board.roster.locate(board::field::EmpName, boardPerson);
        measure(state, server, countedOn(server, [&] {
                    board.changes->CollectTheInfo(++*turn % 2 ? QStringLiteral("Lunch") : QStringLiteral("In Meeting"));
                }));
    });
    add("BoardRefreshNothingChanged", [&server, &office](benchmark::State& state) {
        BoardHandles board(office.folder());
        measure(state, server, countedOn(server, [&] { board.roster.refresh(); }));
    });
    add("BoardctlListProcess", [&server, &office](benchmark::State& state) {
        measure(state, server, [&](Stopwatch&) {
            return CountedProcess(QStringLiteral(TARNBECK_BOARDCTL), {QStringLiteral("list")}, office)
                .roundTripsToTheEnd();
        });
    });
    add("BoardctlSetProcess", [&server, &office, turn](benchmark::State& state) {
        measure(state, server, [&](Stopwatch&) {
            const QString title = ++*turn % 2 ? QStringLiteral("Lunch") : QStringLiteral("In");
            return CountedProcess(QStringLiteral(TARNBECK_BOARDCTL), {QStringLiteral("set"), boardctlPerson, title},
                                  office)
                .roundTripsToTheEnd();
        });
    });
    add("BoardStartUntilRowsShown", [&server, &office](benchmark::State& state) {
        measure(state, server, [&](Stopwatch& stopwatch) {
            CountedProcess board(QCoreApplication::applicationFilePath(),
                                 {QLatin1String(BoardShown::Option), office.folder()}, office);
            const quint64 roundTrips = board.roundTripsUntil(QLatin1String(BoardShown::Line));
            stopwatch.stop(); // the board's end is not its start-up
            return roundTrips;
        });
    });
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], BoardShown::Option) == 0) {
        return BoardShown::run(argc, argv);
    }
    const QCoreApplication app(argc, argv);
    // The programs' settings and presence in folders of this run's own.
    const QTemporaryDir scratch;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = scratch.path() + QLatin1Char('/') + QLatin1String(variable);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    }
    // The server's account reaches its cluster's folder through this one.
    QFile::setPermissions(scratch.path(), QFile::permissions(scratch.path()) | QFile::ExeGroup | QFile::ExeOther);
    const DelayedLink link(scratch.path() + QStringLiteral("/link"), DelayEachWayMilliseconds);
    if (!link.isReady()) {
        std::fprintf(stderr, "delayed_link_bench: %s%s\n", link.wasSkipped() ? "skipped: " : "",
                     qPrintable(link.whyNot()));
        return link.wasSkipped() ? 0 : 1;
    }
    try {
        const LinkOffice office(link, scratch.path());
        registerBenchmarks(office);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "delayed_link_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
