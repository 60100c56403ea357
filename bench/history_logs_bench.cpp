// The history logs window on an office of 1,000 people and 1,000,000 history rows: opening it to
// its first painted rows, choosing a person and a range of dates, with the memory the window takes
// above an empty log; the workbook export of 100,000 rows and the report of 10,000 rows as PDF.

#include "BenchOffice.h"
#include "lobbyboard/BoardReports.h"
#include "lobbyboard/Tdm1.h"
#include "lobbyboard/TfrmLogForm.h"
#include "reports/LogsWorkbook.h"
#include "shared/BoardTables.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

BenchOffice& office(int logRows)
{
    static std::map<int, std::unique_ptr<BenchOffice>> offices;
    auto& made = offices[logRows];
    if (!made) {
        made = std::make_unique<BenchOffice>(1000, logRows);
    }
    return *made;
}

// The highest resident memory since the last reset, in bytes.
long peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong() * 1024;
        }
    }
    return 0;
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

// The data module with the handles the logs window works on, as the board opens them.
struct LogsSession
{
    explicit LogsSession(const QString& folder) : dm(folder, prompter, clock)
    {
        dm.TdbDatabase2.connect();
        dm.eventlogTblEventLog1.open();
        dm.eventlogTblInOut1.open();
    }
    SilentPrompter prompter;
    SystemClock clock;
    Tdm1 dm;
    bool closeProgram = false;
};

constexpr double MiB = 1024.0 * 1024.0;

void OpenToFirstPaintedRows(benchmark::State& state)
{
    BenchOffice& folder = office(int(state.range(0)));
    double growth = 0;
    for (auto _ : state) {
        resetPeakResident();
        const long before = residentBytes();
        LogsSession session(folder.folder());
        TfrmLogForm logs(session.dm, session.prompter, session.clock, session.closeProgram);
        logs.show();
        logs.FormActivate();
        benchmark::DoNotOptimize(logs.grab()); // paints the first rows
        growth = std::max(growth, double(peakResidentBytes() - before) / MiB);
    }
    state.counters["peak_rss_growth_MiB"] = growth;
}
BENCHMARK(OpenToFirstPaintedRows)->Arg(0)->Arg(1'000'000)->ArgName("log_rows")->Unit(benchmark::kMillisecond);

void ChoosePerson(benchmark::State& state)
{
    LogsSession session(office(1'000'000).folder());
    TfrmLogForm logs(session.dm, session.prompter, session.clock, session.closeProgram);
    logs.show();
    int person = 0;
    for (auto _ : state) {
        logs.cbxEmpChange(personName((person += 37) % 1000), true);
        benchmark::DoNotOptimize(logs.grab());
    }
}
BENCHMARK(ChoosePerson)->Unit(benchmark::kMillisecond);

void ChooseDateRange(benchmark::State& state)
{
    LogsSession session(office(1'000'000).folder());
    TfrmLogForm logs(session.dm, session.prompter, session.clock, session.closeProgram);
    logs.show();
    const QDate first(2024, 3, 4); // the log's rows are one a minute from January 2024
    for (auto _ : state) {
        logs.btnDateRangeClick();
        logs.dpDatePicker()->setDate(first);
        logs.dpDatePickerCloseUp();
        logs.dpDatePicker2()->setDate(first.addDays(int(state.range(0)) - 1));
        logs.dpDatePicker2CloseUp();
        benchmark::DoNotOptimize(logs.grab());
    }
}
BENCHMARK(ChooseDateRange)->Arg(1)->Arg(7)->Arg(31)->ArgName("days")->Unit(benchmark::kMillisecond);

void ExportRows(benchmark::State& state)
{
    LogsSession session(office(100'000).folder());
    QTemporaryDir out;
    double growth = 0;
    for (auto _ : state) {
        resetPeakResident();
        const long before = residentBytes();
        saveLogsToWorkbook(session.dm.eventlogTblEventLog1, out.filePath(QStringLiteral("logs.xlsx")));
        growth = std::max(growth, double(peakResidentBytes() - before) / MiB);
    }
    state.counters["peak_rss_growth_MiB"] = growth;
    state.counters["rows"] = 100'000;
}
BENCHMARK(ExportRows)->Unit(benchmark::kMillisecond);

void HistoryReportToPdf(benchmark::State& state)
{
    LogsSession session(office(10'000).folder());
    QTemporaryDir out;
    for (auto _ : state) {
        const BandedReport report = BoardReports::historyLogs(session.dm.eventlogTblEventLog1, QDate::currentDate());
        report.savePdf(out.filePath(QStringLiteral("logs.pdf")));
    }
    state.counters["rows"] = 10'000;
}
BENCHMARK(HistoryReportToPdf)->Unit(benchmark::kMillisecond);

} // namespace
