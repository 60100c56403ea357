#pragma once

#include "lobbyboard/BoardTimers.h"
#include "widgets/BoardGrid.h"

#include <QString>

namespace tarnbeck {

class DataGrid;
class GridDelegate;
class Prompter;
class ServerAwayNotice;
class TableModel;
class Tdm1;

// What the pieces behind the board's main window share: the data module, the boxes, the timers,
// the grid with its model, and the board's flags.
struct BoardParts
{
    Tdm1& dm;
    Prompter& prompter;
    QString settingsPath; // the computer's "ScreenOptions.ini"
    BoardTimers timers;
    DataGrid* theGrid = nullptr;
    TableModel* model = nullptr;
    GridDelegate* delegate = nullptr;
    ServerAwayNotice* serverAway = nullptr; // the banner and status bar of a server office that cannot be reached
    bool OutViewActive = false;
    bool welcomeShown = false;
    bool CloseProgramAfterLogs = false;
};

} // namespace tarnbeck
