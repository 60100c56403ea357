#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tarnbeck {

class Clock;
class OfficePresence;
class Prompter;
class WindowFinder;

namespace my {

class StatusSession;
class Tdm1;
class TfrmMainMenu;

// The services the individual user's program runs on; tests pass fakes.
struct MyServices
{
    Prompter& prompter;
    WindowFinder& finder;
    const Clock& clock;
    std::function<QString()> WinUserName; // the logged-on user's name ("" when it does not fit)
    std::optional<QString> loginArgument; // the command line's first argument, if any
    QString folder;                       // the office folder (the working folder)
};

// A started program: its data module and the status window's hold on the tables, with the person
// identified; made only when every start-up test passed.
struct MyBoard
{
    std::unique_ptr<OfficePresence> presence; // first made, last gone: it outlives the tables
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<StatusSession> session;
    // No program: the folder failed a start-up test, the person was not found or the tables could
    // not be opened, its boxes shown (not merely another copy that runs already).
    bool failed = false;

    MyBoard();
    MyBoard(MyBoard&&) noexcept;
    MyBoard& operator=(MyBoard&&) noexcept;
    ~MyBoard();

    explicit operator bool() const { return session != nullptr; }

    // Another copy, the office folder, then the data module and the status window's tables and
    // person. Empty when the program must end, its boxes shown; nothing is opened or written then.
    static MyBoard start(const MyServices& services);
};

// The status window of a started program, showing the person's status. When it cannot be made
// (event titles it cannot read), the network box is shown and there is none: the program ends.
std::unique_ptr<TfrmMainMenu> makeStatusWindow(MyBoard& board, Prompter& prompter, const Clock& clock);

} // namespace my
} // namespace tarnbeck
