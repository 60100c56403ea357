#pragma once

#include <QString>
#include <memory>

namespace tarnbeck {

class Clock;
class OfficePresence;
class Prompter;
class TfrmSummary;
class Tdm1;
class WindowFinder;

// The services a receptionist's board runs on; tests pass fakes.
struct LobbyServices
{
    Prompter& prompter;
    WindowFinder& finder;
    const Clock& clock;
    QString folder;       // the office folder (the working folder)
    QString settingsPath; // "ScreenOptions.ini" of this computer
};

// A started board: its data module and main window, made after the start-up tests passed.
struct LobbyBoard
{
    std::unique_ptr<OfficePresence> presence; // first made, last gone: it outlives the tables
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<TfrmSummary> window;
    // No board: the folder failed a start-up test or the board could not be made, its boxes shown
    // (not merely another copy that runs already).
    bool failed = false;

    LobbyBoard();
    LobbyBoard(LobbyBoard&&) noexcept;
    LobbyBoard& operator=(LobbyBoard&&) noexcept;
    ~LobbyBoard();

    explicit operator bool() const { return window != nullptr; }

    // The start-up tests, then the data module and the main window (not yet shown); an empty
    // board when the program must end, its boxes shown.
    static LobbyBoard start(const LobbyServices& services);

    // The handler of every error that no command handles. A server that cannot be reached is
    // shown and the board stays, with its banner, until the server is back: false. Any other error
    // is shown and the tables are closed: true, and the caller ends the program.
    bool AppException(Prompter& prompter, const std::exception& error);
};

} // namespace tarnbeck
