// The individual user's status window on an office of 1,000 people with 1,000,000 history rows:
// from start-up to the painted window, a click on an out event until the log row and the roster
// row are committed (against a bare durable single-row commit in the same folder), and the
// reconnect after the idle release.

#include "BenchOffice.h"
#include "myboard/MouseUpRadioButton.h"
#include "myboard/MyBoard.h"
#include "myboard/StatusSession.h"
#include "myboard/Tdm1.h"
#include "myboard/TfrmMainMenu.h"
#include "widgets/WindowFinder.h"

#include <QTest>
#include <benchmark/benchmark.h>

using namespace tarnbeck;
using namespace tarnbeck::bench;

namespace {

constexpr int LunchButton = 1;
constexpr int MeetingButton = 2;

BenchOffice& bigOffice()
{
    static BenchOffice office(1000, 1000000);
    return office;
}

// The program's services for one person of the big office.
struct Services
{
    SilentPrompter prompter;
    LocalWindowFinder finder;
    SystemClock clock;

    my::MyServices forPerson(int index)
    {
        const QString login = personLogin(index);
        return {prompter, finder, clock, [login] { return login; }, std::nullopt, bigOffice().folder()};
    }
};

// A started program with its status window shown.
struct StatusWindow
{
    explicit StatusWindow(Services& services, int person)
        : board(my::MyBoard::start(services.forPerson(person))),
          window(*board.dm, *board.session, services.prompter, services.clock)
    {
        window.show();
    }
    my::MyBoard board;
    my::TfrmMainMenu window;
};

void StartToPaintedStatusWindow(benchmark::State& state)
{
    bigOffice(); // made once, outside the timing
    Services services;
    for (auto _ : state) {
        auto program = std::make_unique<StatusWindow>(services, 42);
        benchmark::DoNotOptimize(program->window.grab()); // paints the window
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToPaintedStatusWindow)->Unit(benchmark::kMillisecond);

void BareDurableCommit(benchmark::State& state)
{
    measureBareDurableCommit(state, bigOffice().folder());
}
BENCHMARK(BareDurableCommit)->Unit(benchmark::kMicrosecond);

// Each click changes the open absence to the other out event: the log row and then the roster row.
void ClickOnOutEventUntilCommitted(benchmark::State& state)
{
    Services services;
    StatusWindow program(services, 43);
    QTest::mouseClick(&program.window.eventButton(LunchButton), Qt::LeftButton);
    int click = 0;
    for (auto _ : state) {
        QTest::mouseClick(&program.window.eventButton(++click % 2 ? MeetingButton : LunchButton), Qt::LeftButton);
    }
    state.counters["durable_commits"] = 2;
}
BENCHMARK(ClickOnOutEventUntilCommitted)->Unit(benchmark::kMicrosecond);

void ReconnectAfterIdleRelease(benchmark::State& state)
{
    Services services;
    StatusWindow program(services, 44);
    my::StatusSession& session = *program.board.session;
    for (auto _ : state) {
        state.PauseTiming();
        session.TimerMainTimer();
        state.ResumeTiming();
        session.DoShortReconnect();
    }
}
BENCHMARK(ReconnectAfterIdleRelease)->Unit(benchmark::kMillisecond);

} // namespace
