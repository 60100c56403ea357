// An office on a PostgreSQL server (a durable throwaway cluster, scripts/pg-cluster --durable):
// a status change against a bare single-row committed write on the same server, the board's
// refresh when nothing changed and the roster read, on a short and a 1,000,000-row history, and
// `boardctl list` as a whole process.

#include "BenchOffice.h"
#include "engine/server/PgConnection.h"
#include "shared/BoardTables.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <map>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

// The cluster, started at the first benchmark and stopped when the program ends.
class Cluster
{
public:
    // Passes the temporary folder to the cluster script's start command; the connection string
    // then points at the socket under that folder, on port 5439.
    Cluster()
    {
        run({QStringLiteral("start"), m_dir.path(), QStringLiteral("--durable")});
        m_conninfo = QStringLiteral("host=%1/socket port=5439 user=tarnbeck").arg(m_dir.path());
    }
    // Stops the cluster in the same folder; as the static in cluster(), this runs at program exit.
    ~Cluster() { run({QStringLiteral("stop"), m_dir.path()}); }

    // Each call creates a new database named bench_ plus the first 12 hex digits of a random UUID,
    // through the postgres database, and returns the connection string for it.
    QString newDatabase()
    {
        const QString name = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        PgConnection admin(m_conninfo + QStringLiteral(" dbname=postgres"));
        admin.runScript("CREATE DATABASE " + name.toUtf8(), QStringLiteral("the benchmark"));
        return m_conninfo + QStringLiteral(" dbname=") + name;
    }

private:
    // QProcess::execute blocks until the script ends, and its exit code is not checked.
    static void run(const QStringList& arguments)
    {
        QProcess::execute(QStringLiteral(TARNBECK_SOURCE_DIR "/scripts/pg-cluster"), arguments);
    }

    // The XXXXXX template gives each run its own folder, which is removed with this object.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/tarnbeck-bench-XXXXXX")};
    QString m_conninfo;
};

// A function-local static, so the cluster starts only when a benchmark first needs it.
Cluster& cluster()
{
    static Cluster running;
    return running;
}

// One office of 100 people per history size, each in its own new database, kept for the rest of
// the run so repeated runs of the same argument reuse it.
BenchOffice& officeWithLog(int logRows)
{
    static std::map<int, std::unique_ptr<BenchOffice>> offices;
    auto& office = offices[logRows];
    if (!office) {
        office = std::make_unique<BenchOffice>(100, logRows, cluster().newDatabase());
    }
    return *office;
}

// Baseline on a database of its own: each iteration is one single-row UPDATE, with none of the
// board's logic around it.
void BareCommittedWrite(benchmark::State& state)
{
    PgConnection connection(cluster().newDatabase());
    const QString what = QStringLiteral("the bare table");
    connection.runScript("CREATE TABLE t (v bigint); INSERT INTO t VALUES (0)", what);
    for (auto _ : state) {
        connection.run("UPDATE t SET v = v + 1", {}, what);
    }
}
BENCHMARK(BareCommittedWrite)->Unit(benchmark::kMicrosecond);

void StatusChangeAwayOnly(benchmark::State& state)
{
    measureStatusChangeAwayOnly(state, officeWithLog(int(state.range(0))).folder(), 43);
}
BENCHMARK(StatusChangeAwayOnly)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The handles are opened once; each iteration times only roster.refresh(), with no writer in
// between.
void RefreshWithNothingChanged(benchmark::State& state)
{
    BoardHandles board(officeWithLog(int(state.range(0))).folder());
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.roster.refresh());
    }
}
BENCHMARK(RefreshWithNothingChanged)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Each iteration opens a new connection and handle before the read, so connecting is part of the
// measured time.
void RosterRead(benchmark::State& state)
{
    const QString folder = officeWithLog(1000).folder();
    for (auto _ : state) {
        Database database(folder);
        Table roster(database, board::InOutTable);
        roster.setIndexName(board::NamesIndex);
        roster.open();
        benchmark::DoNotOptimize(roster.readAll());
    }
}
BENCHMARK(RosterRead)->Unit(benchmark::kMillisecond);

// Times the whole boardctl process, start-up and connecting included, run with the office folder
// as its working directory; a non-zero exit code reports an error.
void BoardctlListAsAProcess(benchmark::State& state)
{
    const QString folder = officeWithLog(1000).folder();
    for (auto _ : state) {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral(TARNBECK_BOARDCTL), {QStringLiteral("list")});
        process.waitForFinished(-1);
        if (process.exitCode() != 0) {
            state.SkipWithError("boardctl list failed");
        }
    }
}
BENCHMARK(BoardctlListAsAProcess)->Unit(benchmark::kMillisecond);

} // namespace
