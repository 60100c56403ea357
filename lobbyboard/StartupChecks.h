#pragma once

#include <QString>

namespace tarnbeck {

class Prompter;
class WindowFinder;

// How the start-up tests ended: all passed; another copy runs (which is brought up: nothing went
// wrong); or the board cannot start in this folder.
enum class StartupOutcome
{
    Passed,
    AnotherCopyRuns,
    Failed
};

// The tests a receptionist's board makes before it opens anything: another board or its logs
// window already shown on this session, a repair under way, a missing name index or table. Each
// failed test shows its boxes and the program ends; no later test is made and no table touched.
// Leaves the hourglass cursor on when all pass.
StartupOutcome passesStartupChecks(Prompter& prompter, WindowFinder& finder, const QString& folder);

} // namespace tarnbeck
